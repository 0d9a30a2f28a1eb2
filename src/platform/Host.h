// The host services the job needs, and nothing more: files, standard output, process end.
// The file calls give 0 or the host's own error code (never 0 for a failure); KindOfFile gives a
// kind, and the two process calls give nothing back. None throws or prints.
#pragma once

#include <cstddef>
#include <cstdint>

using FileHandle = std::intptr_t;

enum class FileKind { Unknown, CharacterDevice, Other };

enum class StandardStream : std::uint8_t { Input, Output, Error };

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

  // What only the explainer asks of the host. The job's table leaves these empty (nullptr), so
  // that the job links none of their code; ExplainerServices() gives the native table with
  // them filled in. Codes are the host's own, as above, never C errno values on a host whose
  // codes are others (Windows).

  // The host's own words for one of its codes, as one line without a line end, written into
  // Text (Size bytes, always terminated).
  void (*DescribeError)(std::int32_t Code, char *Text, std::int32_t Size) = nullptr;
  // Writes all Count bytes to a standard stream: 0 or the host's code. A reader gone or a file
  // size limit comes back as a code (PrepareProcess), never as a signal.
  std::int32_t (*WriteStream)(StandardStream Stream, const std::uint8_t *Buffer,
                              std::int32_t Count) = nullptr;
  // Whether the stream is a terminal, one that acts on the escape sequences written to it (a
  // colour, a line redrawn in place). On Windows, a console; for output, one with virtual
  // terminal processing on, since an older console shows the sequences as text.
  bool (*IsTerminal)(StandardStream Stream) = nullptr;
  // The width of the terminal the stream is on, in columns; 0 when it is none or cannot tell.
  std::int32_t (*TerminalColumns)(StandardStream Stream) = nullptr;
  // The process's standard input as a file handle of its own, taken from the descriptor the
  // process already holds rather than opened again by name: a FIFO opened again would wait for
  // a writer that may be gone. Its reads end (0 bytes) where the input ends, where a pipe's
  // writer has gone too.
  std::int32_t (*OpenStandardInput)(FileHandle *Handle) = nullptr;
  // Whether the rest of the open file can be read ahead, and the file read again from its
  // start, without waiting on anybody and without taking bytes another reader would get: true
  // only for a regular file (a disk file on Windows); false for a pipe, FIFO, device or
  // socket, and whenever the host cannot tell.
  bool (*CanReadPast)(FileHandle Handle) = nullptr;
  // Whether both names exist and name the same file by identity, whatever the spelling: a hard
  // link or a symbolic link to a file is that file. False when either name does not exist.
  bool (*SameFile)(const char *First, const char *Second) = nullptr;
  // Whether Name exists and is the very file (or terminal, pipe, device) the standard stream
  // is on, by identity.
  bool (*IsStreamFile)(const char *Name, StandardStream Stream) = nullptr;
  // The name an open of Name reaches once every symbolic link on the way is followed, a
  // dangling one's target included: the entry that would be opened or created. Written into
  // Final (Size bytes, terminated); 0, or the host's code when the links cannot be followed.
  // On Windows, where only the host follows links, a name that reaches nothing is given as is.
  std::int32_t (*FinalName)(const char *Name, char *Final, std::int32_t Size) = nullptr;
  // The code CreateOrReplace(Name) would give, 0 for success, learnt without creating,
  // truncating or changing anything. *Certain is set true when the code is known, false when
  // only opening the file would tell (a FIFO waits for its reader; a device's driver decides at
  // the open; a pseudo file system such as /proc or /sys answers only then), the code then
  // being the likelier one. Only what the name, its folder and their permissions show is
  // looked at: a full disk or a used-up quota is learnt only by writing, and on Windows so are
  // an access control list and another program holding the file; none of them makes the
  // answer uncertain.
  std::int32_t (*PredictCreate)(const char *Name, bool *Certain) = nullptr;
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

// The native host services with the explainer's queries filled in: what the explainer puts in
// place (ScopedHost) before anything else, so that a test can swap every one of them.
const HostServices &ExplainerServices();

// Where Address lies relative to the start of the loaded program image, so that the same code
// gets the same number in every run whatever address the loader chose.
std::uintptr_t CodeOffset(const void *Address);
