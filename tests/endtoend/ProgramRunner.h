// Runs the built program as a user would: in a scratch folder of its own, no arguments, an
// empty standard input, every byte of its output kept.
//
// By default the program is this build's own and the host is Linux. The environment can point
// the same tests at another build of the program:
//   TALDEVON_PROGRAM            the program to run instead of this build's
//   TALDEVON_EXPLAIN_PROGRAM    the explainer to run instead of this build's, started by the
//                               same launcher
//   TALDEVON_LAUNCHER           a program that starts it (wine, say), given its path as argument
//   TALDEVON_HOST               linux (the default) or windows: whose error codes to expect
//   TALDEVON_REFERENCE_PROGRAM  a Linux build to compare the program with, run directly
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

namespace endtoend {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct ProgramRun {
  int ExitCode = -1; // -1 when the process did not exit on its own (a signal, say)
  std::string Out;
  std::string Err;
};

// A program to run, and what starts it ("" to exec it directly).
struct Program {
  std::string Path;
  std::string Launcher;
  std::vector<std::string> Arguments = {}; // the job takes none; its companion does
};

// The variable's value, or Otherwise when it is unset or empty.
std::string FromEnvironment(const char *Name, const std::string &Otherwise = "");

// This build's job, or the program TALDEVON_PROGRAM names, started by TALDEVON_LAUNCHER if set.
const Program &ProgramUnderTest();

// This build's explainer, or the one TALDEVON_EXPLAIN_PROGRAM names, started by TALDEVON_LAUNCHER
// if set; Arguments as given.
Program ExplainerUnderTest(std::vector<std::string> Arguments);

// The Linux build that another build's runs are compared with, when one is named.
std::optional<Program> ReferenceProgram();

enum class HostKind { Linux, Windows };

// Throws std::invalid_argument when TALDEVON_HOST names no known host.
HostKind ProgramHost();

// An error code that is the host's own: the same failure has another number on each host.
struct HostCode {
  int Linux;
  int Windows;
};

inline int OnProgramHost(HostCode Code) {
  return ProgramHost() == HostKind::Windows ? Code.Windows : Code.Linux;
}

// How the program's process is set up, beyond what every run has: a shell's process, with
// every signal at its default action and no descriptor but the three standard ones.
enum class StandardOutput {
  Pipe,       // a pipe the test reads
  ReaderGone, // a pipe whose reading end is already closed, as in `taldevon | true`
  Closed,     // no descriptor 1 at all, as in `taldevon >&-`
  DeviceFull, // a device every write to fails with no space left, as in `taldevon > /dev/full`
  File,       // the file Launch::OutputFile names, created or emptied, as in `taldevon > FILE`
};

struct Launch {
  // Bytes any file may grow to, as `ulimit -f` sets it; the program meets the limit as a user's
  // would, with the signal's default action, so it must fend for itself. It binds whatever the
  // program starts too, so under Wine the server must already be running.
  std::optional<rlim_t> FileSizeLimit;
  // Bytes of address space the process may map, as `ulimit -v` sets it.
  std::optional<rlim_t> AddressSpaceLimit;
  StandardOutput Output = StandardOutput::Pipe;
  // With StandardOutput::File: its name, from the program's folder; the test reads it after.
  std::string OutputFile;
  // The file standard input reads, as in `taldevon < FILE`; /dev/null when empty.
  std::string Input;
  // When set, standard input is a pipe instead, as in `producer | taldevon`: Feed runs in a
  // thread of the test's process with the pipe's writing end, which is closed when it returns.
  // Once the program stops reading, a write there fails (EPIPE, never SIGPIPE), and Feed must
  // give up.
  std::function<void(int)> Feed;
  // Called in the test's process once the program has started, before its output is read.
  std::function<void(pid_t)> WhileRunning;
};

// AddressSanitizer maps terabytes of shadow memory as its program starts, so a program built
// with it cannot start under a limit of address space, whatever it needs itself. The programs
// under test are built as the tests are.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool BuiltWithAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool BuiltWithAddressSanitizer = true;
#else
constexpr bool BuiltWithAddressSanitizer = false;
#endif
#else
constexpr bool BuiltWithAddressSanitizer = false;
#endif

// Runs Which with Dir as its working directory, its arguments and an empty standard input.
ProgramRun RunProgramIn(const fs::path &Dir, const Program &Which = ProgramUnderTest(),
                        const Launch &How = {});

// A fresh directory under the system's temporary directory, removed with all it holds.
class ScratchDir {
public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;

  const fs::path &Folder() const { return Root; }
  fs::path operator/(const char *Name) const { return Root / Name; }
  ProgramRun Run(const Program &Which = ProgramUnderTest(), const Launch &How = {}) const {
    return RunProgramIn(Root, Which, How);
  }

  void Write(const char *Name, const std::string &Bytes) const;

  // The file's bytes, or nothing when there is no regular file of that name.
  std::optional<std::string> Read(const char *Name) const;

private:
  fs::path Root;
};

constexpr const char *DatName = "Taldevon.DAT";
constexpr const char *SolName = "Taldevon.SOL";

// Checks that Out is exactly the stop report for Number and gives its address digits ("" when
// it is not).
std::string ReportAddress(const std::string &Out, int Number);

} // namespace endtoend
