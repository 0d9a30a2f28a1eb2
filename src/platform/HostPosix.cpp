// POSIX backend of the host services. Only generic UNIX code belongs here.
#include "platform/Host.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/NativeHost.h"
#include "platform/WriteAll.h"

// Provided by the linker at the start of the image; the reserved name is the linker's own.
extern "C" char __executable_start; // NOLINT(bugprone-reserved-identifier)

namespace {

// errno of a failed call, never 0, so that a failure can never read as success.
std::int32_t LastError() { return errno != 0 ? errno : EIO; }

std::int32_t PosixOpenExisting(const char *Name, FileHandle *Handle) {
  // Blocking, as every Unix reader opens: a FIFO waits here for its writer, and what the writer
  // sends is the file. Taking a FIFO without a writer as an empty file would give a plausible,
  // wrong result.
  int Fd = open(Name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (Fd < 0)
    return LastError();
  struct stat Info;
  if (fstat(Fd, &Info) != 0) {
    std::int32_t Code = LastError();
    close(Fd);
    return Code;
  }
  // Linux opens a directory for reading; refuse it here, where the host would refuse it.
  if (S_ISDIR(Info.st_mode)) {
    close(Fd);
    return EISDIR;
  }
  *Handle = Fd;
  return 0;
}

std::int32_t PosixCreateOrReplace(const char *Name, FileHandle *Handle) {
  int Fd = open(Name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (Fd < 0)
    return LastError();
  *Handle = Fd;
  return 0;
}

std::int32_t PosixReadBytes(FileHandle Handle, std::uint8_t *Buffer, std::int32_t Count,
                            std::int32_t *Got) {
  for (;;) {
    ssize_t Done = read(static_cast<int>(Handle), Buffer, static_cast<size_t>(Count));
    if (Done >= 0) {
      *Got = static_cast<std::int32_t>(Done);
      return 0;
    }
    if (errno != EINTR)
      return LastError();
  }
}

std::int32_t PosixWriteBytes(FileHandle Handle, const std::uint8_t *Buffer, std::int32_t Count) {
  return WriteAll(static_cast<int>(Handle), Buffer, Count, write);
}

std::int32_t PosixReleaseFile(FileHandle Handle) {
  // On Linux the descriptor is gone even when close reports EINTR; retrying could close another.
  if (close(static_cast<int>(Handle)) != 0 && errno != EINTR)
    return LastError();
  return 0;
}

FileKind PosixKindOfFile(FileHandle Handle) {
  struct stat Info;
  if (fstat(static_cast<int>(Handle), &Info) != 0)
    return FileKind::Unknown;
  return S_ISCHR(Info.st_mode) ? FileKind::CharacterDevice : FileKind::Other;
}

void PosixWriteToOutput(const std::uint8_t *Buffer, std::int32_t Count) {
  // Nowhere is left to report a failure of the report itself.
  WriteAll(STDOUT_FILENO, Buffer, Count, write);
}

// _exit, not exit: nothing of the C or C++ runtime is flushed or closed on the way out.
void PosixEndProcess(std::int32_t Code) { _exit(Code & 0xFF); }

} // namespace

// The job's own services; the explainer's queries stay empty here (ExplainerServices).
const HostServices NativeServices = {.OpenExisting = PosixOpenExisting,
                                     .CreateOrReplace = PosixCreateOrReplace,
                                     .ReadBytes = PosixReadBytes,
                                     .WriteBytes = PosixWriteBytes,
                                     .ReleaseFile = PosixReleaseFile,
                                     .KindOfFile = PosixKindOfFile,
                                     .WriteToOutput = PosixWriteToOutput,
                                     .EndProcess = PosixEndProcess};

const HostServices *Host = &NativeServices;

void PrepareProcess() {
  // A descriptor 0, 1 or 2 found closed would be handed to the next file opened, and then the
  // report meant for standard output would land in the result file. Opening in ascending order
  // fills exactly the closed ones; where /dev/null is missing, the root folder, opened for
  // reading, holds the place just as well, since every write to it fails.
  for (int Fd = STDIN_FILENO; Fd <= STDERR_FILENO; ++Fd) {
    if (fcntl(Fd, F_GETFD) >= 0 || errno != EBADF)
      continue;
    if (open("/dev/null", Fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) < 0)
      open("/", O_RDONLY | O_DIRECTORY);
  }
  // The job checks its writes and reports their failures with a number; a signal would end it
  // with none. A reader gone from a pipe or FIFO then gives EPIPE, a file size limit EFBIG.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

std::uintptr_t CodeOffset(const void *Address) {
  return reinterpret_cast<std::uintptr_t>(Address) -
         reinterpret_cast<std::uintptr_t>(&__executable_start);
}
