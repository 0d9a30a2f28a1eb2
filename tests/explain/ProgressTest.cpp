// A long reading says how far it has got, on a terminal only, and clears its line before the
// report. The explainer is started with standard error on a pseudo-terminal or on a pipe, and
// reads from a pipe the test feeds slowly, so that the reading takes as long as the test says.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct SlowRun {
  std::string Err;
  std::string Out;
  int Status = -1;
};

// Reads whatever is ready on Fd into Into, for up to Milliseconds.
void Drain(int Fd, std::string &Into, int Milliseconds) {
  pollfd Ready{Fd, POLLIN, 0};
  char Buffer[4096];
  while (poll(&Ready, 1, Milliseconds) > 0) {
    const ssize_t Got = read(Fd, Buffer, sizeof Buffer);
    if (Got <= 0)
      return;
    Into.append(Buffer, static_cast<std::size_t>(Got));
  }
}

// The explainer on standard input ("-"), fed "1\n", then blanks for Seconds, then a rectangle;
// its standard error on a terminal when OnTerminal, else on a pipe.
SlowRun ExplainSlowInput(bool OnTerminal, double Seconds) {
  int Input[2], Output[2], Error[2] = {-1, -1}, Terminal = -1, Other = -1;
  EXPECT_EQ(pipe(Input), 0);
  EXPECT_EQ(pipe(Output), 0);
  if (OnTerminal)
    EXPECT_EQ(openpty(&Terminal, &Other, nullptr, nullptr, nullptr), 0);
  else
    EXPECT_EQ(pipe(Error), 0);
  const pid_t Child = fork();
  if (Child == 0) {
    dup2(Input[0], 0);
    dup2(Output[1], 1);
    dup2(OnTerminal ? Other : Error[1], 2);
    for (int Fd = 3; Fd < 64; ++Fd)
      close(Fd);
    signal(SIGPIPE, SIG_DFL);
    execl(TALDEVON_EXPLAIN_EXE, "taldevon-explain", "-", static_cast<char *>(nullptr));
    _exit(127);
  }
  close(Input[0]);
  close(Output[1]);
  close(OnTerminal ? Other : Error[1]);
  const int ErrFd = OnTerminal ? Terminal : Error[0];
  SlowRun Result;
  const std::string Blanks(1 << 17, ' ');
  EXPECT_EQ(write(Input[1], "1\n", 2), 2);
  const auto Steps = static_cast<int>(Seconds * 20);
  for (int Step = 0; Step < Steps; ++Step) {
    EXPECT_EQ(write(Input[1], Blanks.data(), Blanks.size()), static_cast<ssize_t>(Blanks.size()));
    Drain(ErrFd, Result.Err, 50);
  }
  EXPECT_EQ(write(Input[1], "0 0 1 1\n", 8), 8);
  close(Input[1]);
  Drain(Output[0], Result.Out, 2000);
  waitpid(Child, &Result.Status, 0);
  Drain(ErrFd, Result.Err, 100);
  close(Output[0]);
  close(ErrFd);
  return Result;
}

TEST(ExplainProgress, OnATerminalALineRewrittenInPlaceThenClearedBeforeTheReport) {
  const SlowRun Slow = ExplainSlowInput(true, 2.0);
  EXPECT_EQ(Slow.Out.rfind("result: the job would write 1 to Taldevon.SOL", 0), 0u) << Slow.Out;
  EXPECT_NE(Slow.Err.find("MiB read; rectangle 1 of 1, reading separators"), std::string::npos)
      << Slow.Err;
  EXPECT_EQ(Slow.Err.find('\n'), std::string::npos) << "one line, rewritten in place";
  const std::string Clear = "\r\x1b[K";
  ASSERT_GE(Slow.Err.size(), Clear.size());
  EXPECT_EQ(Slow.Err.substr(Slow.Err.size() - Clear.size()), Clear) << "cleared at the end";
}

TEST(ExplainProgress, NeverOnAPipe) {
  const SlowRun Slow = ExplainSlowInput(false, 1.5);
  EXPECT_EQ(Slow.Out.rfind("result: the job would write 1 to Taldevon.SOL", 0), 0u) << Slow.Out;
  EXPECT_EQ(Slow.Err, "");
}

} // namespace
