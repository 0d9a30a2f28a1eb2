// A long reading says how far it has got, on a terminal only, and clears its line before the
// report. The explainer is started with standard error on a pseudo-terminal or on a pipe, and
// reads from a pipe the test feeds slowly, so that the reading takes as long as the test says.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// How the input comes: for how long, Chunk blanks every twentieth of a second, and the width
// of the terminal (0: one whose size was never set).
struct Pace {
  double Seconds;
  std::size_t Chunk = 1 << 17;
  unsigned short Columns = 0;
};

// The explainer on standard input ("-"), fed "1\n", then blanks as Fed says, then a rectangle;
// its standard error on a terminal when OnTerminal, else on a pipe.
SlowRun ExplainSlowInput(bool OnTerminal, Pace Fed) {
  int Input[2], Output[2], Error[2] = {-1, -1}, Terminal = -1, Other = -1;
  EXPECT_EQ(pipe(Input), 0);
  EXPECT_EQ(pipe(Output), 0);
  winsize Size{};
  Size.ws_col = Fed.Columns;
  Size.ws_row = Fed.Columns == 0 ? 0 : 24;
  if (OnTerminal)
    EXPECT_EQ(openpty(&Terminal, &Other, nullptr, nullptr, &Size), 0);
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
  const std::string Blanks(Fed.Chunk, ' ');
  EXPECT_EQ(write(Input[1], "1\n", 2), 2);
  const auto Steps = static_cast<int>(Fed.Seconds * 20);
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
  const SlowRun Slow = ExplainSlowInput(true, {2.0});
  EXPECT_EQ(Slow.Out.rfind("result: the job would write 1 to Taldevon.SOL", 0), 0u) << Slow.Out;
  EXPECT_NE(Slow.Err.find("MiB read; rectangle 1 of 1, reading separators"), std::string::npos)
      << Slow.Err;
  EXPECT_EQ(Slow.Err.find('\n'), std::string::npos) << "one line, rewritten in place";
  const std::string Clear = "\r\x1b[K";
  ASSERT_GE(Slow.Err.size(), Clear.size());
  EXPECT_EQ(Slow.Err.substr(Slow.Err.size() - Clear.size()), Clear) << "cleared at the end";
}

TEST(ExplainProgress, NeverOnAPipe) {
  const SlowRun Slow = ExplainSlowInput(false, {1.5});
  EXPECT_EQ(Slow.Out.rfind("result: the job would write 1 to Taldevon.SOL", 0), 0u) << Slow.Out;
  EXPECT_EQ(Slow.Err, "");
}

// The lines written in place, each after the sequence that clears the one before.
std::vector<std::string> LinesShown(const std::string &Err) {
  const std::string Clear = "\r\x1b[K";
  std::vector<std::string> Lines;
  for (std::size_t At = Err.find(Clear); At != std::string::npos;) {
    const std::size_t Next = Err.find(Clear, At + Clear.size());
    const std::size_t End = Next == std::string::npos ? Err.size() : Next;
    if (End > At + Clear.size())
      Lines.push_back(Err.substr(At + Clear.size(), End - At - Clear.size()));
    At = Next;
  }
  return Lines;
}

// One column short of the terminal's width, so that the line never wraps.
TEST(ExplainProgress, TheLineIsCutToTheTerminalsWidth) {
  const SlowRun Slow = ExplainSlowInput(true, {2.0, 1 << 17, 30});
  const std::vector<std::string> Lines = LinesShown(Slow.Err);
  ASSERT_FALSE(Lines.empty()) << Slow.Err;
  for (const std::string &Line : Lines) {
    EXPECT_EQ(Line.size(), 29u) << Line;
    EXPECT_EQ(Line.rfind("taldevon-explain: ", 0), 0u) << Line;
  }
}

// However slowly the bytes come, a blank at a time, the line comes after about a second; a
// reading over in a few tenths of a second shows none.
TEST(ExplainProgress, ShownAfterAboutASecondHoweverSlowlyTheBytesCome) {
  const SlowRun Trickle = ExplainSlowInput(true, {2.5, 1});
  EXPECT_EQ(Trickle.Out.rfind("result: the job would write 1 to Taldevon.SOL", 0), 0u)
      << Trickle.Out;
  EXPECT_NE(Trickle.Err.find("taldevon-explain: 0 MiB read; rectangle 1 of 1"), std::string::npos)
      << Trickle.Err;
  const SlowRun Quick = ExplainSlowInput(true, {0.3, 1 << 12});
  EXPECT_EQ(Quick.Out.rfind("result: the job would write 1 to Taldevon.SOL", 0), 0u) << Quick.Out;
  EXPECT_EQ(Quick.Err, "") << "a line for a reading of a few tenths of a second";
}

} // namespace
