// The POSIX backend where the host itself misbehaves: writes accepted in part, interrupted or
// refused, and a process started without its standard descriptors or with signals that would
// end it on a failed write.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Host.h"
#include "platform/WriteAll.h"

namespace {

// A write call that takes at most Accept bytes at a time, with scripted interruptions and
// failures; Taken keeps what it accepted.
struct ScriptedWrite {
  std::string *Taken;
  std::size_t Accept;
  std::vector<int> Script; // per call: 0 accept, else fail with this errno, -1 accept nothing
  std::size_t Call = 0;

  ssize_t operator()(int, const void *Buffer, std::size_t Count) {
    int Step = Call < Script.size() ? Script[Call] : 0;
    ++Call;
    if (Step == -1)
      return 0;
    if (Step != 0) {
      errno = Step;
      return -1;
    }
    std::size_t Done = Count < Accept ? Count : Accept;
    Taken->append(static_cast<const char *>(Buffer), Done);
    return static_cast<ssize_t>(Done);
  }
};

TEST(WriteAll, ShortAndInterruptedWritesStillWriteEverything) {
  const std::string Result = "4294967295\r\n";
  const auto *Bytes = reinterpret_cast<const std::uint8_t *>(Result.data());
  struct Case {
    const char *What;
    std::size_t Accept;
    std::vector<int> Script;
    std::int32_t Code;   // what WriteAll gives
    std::string Written; // what reached the file
  };
  const Case Cases[] = {
      {"whole", 64, {}, 0, Result},
      {"one byte at a time", 1, {}, 0, Result},
      {"five bytes, interrupted, five more", 5, {0, EINTR, 0}, 0, Result},
      {"part, then the disk is full", 5, {0, ENOSPC}, ENOSPC, "42949"},
      {"part, then nothing and no error", 7, {0, -1}, EIO, "4294967"},
  };
  for (const Case &Each : Cases) {
    std::string Taken;
    ScriptedWrite Write{&Taken, Each.Accept, Each.Script};
    EXPECT_EQ(WriteAll(3, Bytes, static_cast<std::int32_t>(Result.size()), std::ref(Write)),
              Each.Code)
        << Each.What;
    EXPECT_EQ(Taken, Each.Written) << Each.What;
  }
}

// Runs Body in a child process and gives its exit code; the child's state cannot leak into the
// test process.
template <typename BodyFn> int InChild(BodyFn Body) {
  pid_t Child = fork();
  if (Child == 0)
    _exit(Body());
  int Status = 0;
  waitpid(Child, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

bool IsDevNull(int Fd) {
  struct stat Got, Null;
  return fstat(Fd, &Got) == 0 && stat("/dev/null", &Null) == 0 && Got.st_rdev == Null.st_rdev &&
         S_ISCHR(Got.st_mode);
}

TEST(PrepareProcess, ClosedStandardDescriptorsAreNeverHandedToAFile) {
  for (int Closed : {0, 1, 2}) {
    int Code = InChild([Closed] {
      close(Closed);
      PrepareProcess();
      if (!IsDevNull(Closed))
        return 1;
      // The next file opened must not become that standard descriptor.
      int File = open("/dev/zero", O_RDONLY);
      return File > 2 ? 0 : 2;
    });
    EXPECT_EQ(Code, 0) << "descriptor " << Closed << " closed at start";
  }
}

TEST(PrepareProcess, BrokenPipeIsAnErrorNotASignal) {
  int Code = InChild([] {
    int Pipe[2];
    if (pipe(Pipe) != 0)
      return 3;
    close(Pipe[0]);
    // The default action a shell gives, whatever this test process has: only PrepareProcess
    // may change it.
    signal(SIGPIPE, SIG_DFL);
    PrepareProcess();
    const std::uint8_t Byte = '0';
    return WriteAll(Pipe[1], &Byte, 1, write) == EPIPE ? 0 : 1;
  });
  EXPECT_EQ(Code, 0) << "128 + " << SIGPIPE << " is the signal's death";
}

} // namespace

#endif // !defined(_WIN32)
