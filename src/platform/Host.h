// The host services the job needs, and nothing more: files, standard output, process end.
// The file calls give 0 or the host's own error code (never 0 for a failure); KindOfFile gives a
// kind, and the two process calls give nothing back. None throws or prints.
#pragma once

#include <cstddef>
#include <cstdint>

using FileHandle = std::intptr_t;

enum class FileKind { Unknown, CharacterDevice, Other };

struct HostServices {
  std::int32_t (*OpenExisting)(const char *Name, FileHandle *Handle);
  std::int32_t (*CreateOrReplace)(const char *Name, FileHandle *Handle);
  std::int32_t (*ReadBytes)(FileHandle Handle, std::uint8_t *Buffer, std::int32_t Count,
                            std::int32_t *Got);
  std::int32_t (*WriteBytes)(FileHandle Handle, const std::uint8_t *Buffer, std::int32_t Count);
  std::int32_t (*ReleaseFile)(FileHandle Handle);
  FileKind (*KindOfFile)(FileHandle Handle);
  // Results are ignored by design: there is nowhere left to report a failure of the report.
  void (*WriteToOutput)(const std::uint8_t *Buffer, std::int32_t Count);
  // Must not return; a test double may leave by throwing instead.
  void (*EndProcess)(std::int32_t Code);
};

// The services the job calls through. Points at the native backend unless a test swaps it.
extern const HostServices *Host;

// Puts other host services in place for as long as it lives, and the ones before back on every
// way out of the scope, an exception's included.
class ScopedHost {
public:
  explicit ScopedHost(const HostServices &Replacement) : Previous(Host) { Host = &Replacement; }
  ~ScopedHost() { Host = Previous; }
  ScopedHost(const ScopedHost &) = delete;
  ScopedHost &operator=(const ScopedHost &) = delete;

private:
  const HostServices *Previous;
};

// Makes the process one the job can rely on, whatever started it: called first thing. On a
// POSIX host, closed standard descriptors are opened on /dev/null, so that no file the job
// opens becomes standard output, and write failures come back as error codes, not signals.
void PrepareProcess();

// The host's own words for one of its error codes, as one line without a line end, written into
// Text (Size bytes, always terminated). Meant for people; the job itself never shows it.
void DescribeError(std::int32_t Code, char *Text, std::int32_t Size);

// Whether standard output is a terminal that shows colour escapes.
bool OutputIsColorTerminal();

// Whether standard error is a terminal, where a progress line can be redrawn in place.
bool ErrorIsTerminal();

// Whether the rest of the open file can be read ahead without waiting on anybody and without
// taking bytes another reader would get: true only for a regular file (a disk file on Windows);
// false for a pipe, FIFO, device or socket, and whenever the host cannot tell.
bool CanReadPast(FileHandle Handle);

// Whether both names exist and name the same file by identity, whatever the spelling: a hard
// link or a symbolic link to a file is that file. False when either name does not exist.
bool SameFile(const char *First, const char *Second);

// The code CreateOrReplace(Name) would give, 0 for success, learnt without creating, truncating
// or changing anything. *Certain is set true when the code is known, false when only opening
// the file would tell (a FIFO waits for its reader; a device's driver decides at the open), the
// code then being the likelier one. Only what the name, its folder and their permissions show
// is looked at: a full disk or a used-up quota is learnt only by writing, and on Windows so are
// an access control list and another program holding the file; none of them makes the answer
// uncertain.
std::int32_t PredictCreate(const char *Name, bool *Certain);

// A name that opens the process's standard input as a file, or nullptr where the host has none.
const char *StandardInputName();

// The process's standard input as a file handle of its own, taken from the descriptor the
// process already holds rather than opened again by name: a FIFO opened again would wait for a
// writer that may be gone. 0 or the host's code; where the host has no such name, its code for
// an unsupported request.
std::int32_t OpenStandardInput(FileHandle *Handle);

// Where Address lies relative to the start of the loaded program image, so that the same code
// gets the same number in every run whatever address the loader chose.
std::uintptr_t CodeOffset(const void *Address);
