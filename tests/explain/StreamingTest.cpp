// The explainer reads as a stream: a line of any length and an input without end cost it the
// same small memory, a pipe is read no further than the job reads it, and what it says follows
// from what it has read: a count to make only from the whole file, nothing past the job's stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "ExplainAgreement.h"
#include "ExplainInProcess.h"
#include "MiniJson.h"
#include "explain/Render.h"

namespace {

using namespace explain;
using namespace std::chrono_literals;

constexpr rlim_t SixtyFourMiB = rlim_t{64} << 20;

// False once the reader has gone: the explainer may rightly stop reading before the end.
bool WriteAll(int Descriptor, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Done = write(Descriptor, Bytes.data(), Bytes.size());
    if (Done < 0 && errno == EINTR)
      continue;
    if (Done <= 0)
      return false;
    Bytes.remove_prefix(static_cast<std::size_t>(Done));
  }
  return true;
}

// The explainer reading standard input (-) from a pipe the test writes into with Feed as it
// reads, as in `producer | taldevon-explain -`.
ProgramRun ExplainThroughPipe(const ScratchFolder &Dir, std::vector<std::string> Arguments,
                              const std::function<void(int)> &Feed, endtoend::Launch How = {}) {
  How.Feed = Feed;
  Arguments.push_back("-");
  return Explain(Dir, Arguments, How);
}

// The resident memory of a running process in bytes, from the kernel's account of it; none
// once it has ended.
std::optional<std::uint64_t> ResidentBytes(pid_t Process) {
  std::ifstream Status("/proc/" + std::to_string(Process) + "/status");
  for (std::string Line; std::getline(Status, Line);)
    if (Line.rfind("VmRSS:", 0) == 0)
      return std::stoull(Line.substr(6)) * 1024; // in kB
  return std::nullopt;
}

TEST(ExplainStreaming, AHundredMegabyteLineThroughAPipeIn64MiB) {
  if (endtoend::BuiltWithAddressSanitizer)
    GTEST_SKIP() << "in 64 MiB of address space: AddressSanitizer's shadow memory alone exceeds it";
  ScratchFolder Dir;
  endtoend::Launch Small;
  Small.AddressSpaceLimit = SixtyFourMiB;
  const ProgramRun Run = ExplainThroughPipe(
      Dir, {"--color=never"},
      [](int Pipe) {
        const std::string Blanks(1 << 20, ' ');
        bool Open = WriteAll(Pipe, "1\n");
        for (int Megabyte = 0; Megabyte < 100 && Open; ++Megabyte)
          Open = WriteAll(Pipe, Blanks);
        EXPECT_TRUE(Open && WriteAll(Pipe, "0 0 1 1\n")) << "the explainer stopped reading";
      },
      Small);
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  EXPECT_EQ(Run.Out.rfind("result: the job would write 1 to Taldevon.SOL (1 rectangle, "
                          "0 warnings)\n",
                          0),
            0u)
      << Run.Out << Run.Err;
}

// Blanks without end (NUL separates numbers for the job): the explainer reads on, as the job
// would, in memory that does not grow with what it has read.
TEST(ExplainStreaming, AnEndlessInputInSmallMemory) {
  if (endtoend::BuiltWithAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer's own memory would be measured, not the explainer's";
  ScratchFolder Dir;
  std::optional<std::uint64_t> Resident;
  endtoend::Launch Watched;
  Watched.WhileRunning = [&Resident](pid_t Started) {
    std::this_thread::sleep_for(2s);
    Resident = ResidentBytes(Started);
    kill(Started, SIGKILL);
  };
  const ProgramRun Run = Explain(Dir, {"/dev/zero"}, Watched);
  ASSERT_TRUE(Resident.has_value())
      << "the explainer ended on an input without end: " << Run.Out << Run.Err;
  EXPECT_LT(*Resident, SixtyFourMiB);
  EXPECT_EQ(Run.ExitCode, -1) << "ended by the test";
}

constexpr rlim_t ThirtyTwoMiB = rlim_t{32} << 20;

// The forms a report takes, each with what its first part must hold.
struct Form {
  const char *Name;
  std::vector<std::string> Arguments;
  std::string Starts; // of standard output
};
const Form Forms[] = {
    {"text", {"--color=never"}, "result: the job would write "},
    {"JSON", {"--json"}, "{\"file\":"},
    {"picture", {"--color=never", "--svg=picture.svg"}, "result: the job would write "},
};

// The explainer on File in Dir, in each form, in 32 MiB of address space: its status, and the
// words each form must hold. How long each run took goes to Took.
void ExpectEachFormIn32MiB(const ScratchFolder &Dir, const char *File, int Status,
                           const std::string &TextHolds, const std::string &JsonHolds,
                           std::chrono::duration<double> &Took) {
  endtoend::Launch Small;
  Small.AddressSpaceLimit = ThirtyTwoMiB;
  for (const Form &Each : Forms) {
    SCOPED_TRACE(Each.Name);
    std::vector<std::string> Arguments = Each.Arguments;
    Arguments.push_back(File);
    const auto Started = std::chrono::steady_clock::now();
    const ProgramRun Run = Explain(Dir, Arguments, Small);
    Took =
        std::max(Took, std::chrono::duration<double>(std::chrono::steady_clock::now() - Started));
    EXPECT_EQ(Run.ExitCode, Status) << Run.Err;
    EXPECT_EQ(Run.Out.rfind(Each.Starts, 0), 0u) << Run.Out.substr(0, 200) << Run.Err;
    const std::string &Wanted = Each.Arguments[0] == "--json" ? JsonHolds : TextHolds;
    EXPECT_TRUE(Holds(Run.Out, Wanted)) << Wanted << " in\n" << Run.Out.substr(0, 2000);
    if (Each.Arguments.back() == "--svg=picture.svg") {
      const std::string Picture = ReadFileBytes(Dir.Folder() / "picture.svg").value_or("");
      EXPECT_TRUE(Holds(Picture, "</svg>\n")) << "no whole picture";
    }
  }
}

// A stretch of carriage returns costs nothing: each is counted as it passes, and the window of
// its line is full at once.
TEST(ExplainStreaming, FiftyMegabytesOfCarriageReturnsIn32MiB) {
  if (endtoend::BuiltWithAddressSanitizer)
    GTEST_SKIP() << "in 32 MiB of address space: AddressSanitizer's shadow memory alone exceeds it";
  ScratchFolder Dir;
  {
    std::ofstream File(Dir.Folder() / "returns.dat", std::ios::binary);
    File << "1\n0 0 1 1\n";
    const std::string Returns(1 << 20, '\r');
    for (std::size_t Left = 50000000, Part = 0; Left > 0; Left -= Part) {
      Part = std::min(Left, Returns.size());
      File.write(Returns.data(), static_cast<std::streamsize>(Part));
    }
  }
  std::chrono::duration<double> Took{0};
  ExpectEachFormIn32MiB(Dir, "returns.dat", 1,
                        "returns.dat:3:1: warning: 50000000 carriage returns without a line feed",
                        "\"message\":\"50000000 carriage returns without a line feed", Took);
  EXPECT_LT(Took.count(), 10.0) << "seconds for the slowest form";
}

// Carriage returns without end through a pipe, where the job looks for the end of a line: read
// on as the job would, in memory that stays where it was.
TEST(ExplainStreaming, EndlessCarriageReturnsThroughAPipeInFlatMemory) {
  if (endtoend::BuiltWithAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer's own memory would be measured, not the explainer's";
  ScratchFolder Dir;
  std::optional<std::uint64_t> Early, Late;
  endtoend::Launch Watched;
  Watched.AddressSpaceLimit = ThirtyTwoMiB;
  Watched.WhileRunning = [&Early, &Late](pid_t Started) {
    std::this_thread::sleep_for(1s);
    Early = ResidentBytes(Started);
    std::this_thread::sleep_for(1s);
    Late = ResidentBytes(Started);
    kill(Started, SIGKILL);
  };
  const ProgramRun Run = ExplainThroughPipe(
      Dir, {},
      [](int Pipe) {
        const std::string Returns(1 << 16, '\r');
        // No line feed after the rectangle: the job's skip to the next line reads on forever.
        for (bool Open = WriteAll(Pipe, "1\n0 0 1 1"); Open;)
          Open = WriteAll(Pipe, Returns);
      },
      Watched);
  ASSERT_TRUE(Early && Late) << "the explainer ended on an input without end: " << Run.Out
                             << Run.Err;
  EXPECT_LT(*Late, ThirtyTwoMiB);
  EXPECT_LT(*Late, *Early + (std::uint64_t{1} << 20)) << "grew from " << *Early << " bytes";
  EXPECT_EQ(Run.ExitCode, -1) << "ended by the test";
}

// Tens of thousands of warnings: the text report keeps what it shows, five of each kind, and
// the JSON report writes them as they come.
TEST(ExplainStreaming, TenThousandRectanglesOfFiveWarningsEachIn32MiB) {
  if (endtoend::BuiltWithAddressSanitizer)
    GTEST_SKIP() << "in 32 MiB of address space: AddressSanitizer's shadow memory alone exceeds it";
  ScratchFolder Dir;
  // Four corners of -1, each a warning, and a fifth number on the line.
  std::string Line;
  for (int Corner = 0; Corner < 4; ++Corner)
    Line += "$00000000000000000000000FFFFFFFF ";
  Line += "1 1 1 1 1\n";
  std::string Bytes = "10000\n";
  for (int Index = 0; Index < 10000; ++Index)
    Bytes += Line;
  Dir.Write("warnings.dat", Bytes);
  std::chrono::duration<double> Took{0};
  ExpectEachFormIn32MiB(Dir, "warnings.dat", 1,
                        "note: 39995 more [negative-hexadecimal] warnings not shown",
                        "\"warnings_not_shown\":0}", Took);
  const ProgramRun Json = Explain(Dir, {"--json", "warnings.dat"});
  const minijson::Value Report = minijson::Parse(Json.Out);
  EXPECT_EQ(Report["warnings"].Items.size(), 50000u);
}

// The renderers are sinks of diagnostics: handed a million, they keep no more than they show.
TEST(ExplainStreaming, AMillionDiagnosticsKeepTheRenderersSmall) {
  if (endtoend::BuiltWithAddressSanitizer)
    GTEST_SKIP()
        << "AddressSanitizer keeps what is freed for a while: its memory would be measured";
  // One of each kind a rectangle's line can have, with their notes, help and fix.
  const Explanation Explained =
      ExplainBytes("3\n5 5 1 1 9\n$FFFFFFFF 0 1 1\n3 3 3 4\n" + std::string(40, '1') + "\n");
  ASSERT_GE(Explained.Diagnostics.size(), 4u);
  class Discard final : public ReportSink {
  public:
    void Write(const std::string &Text) override { Bytes += Text.size(); }
    std::uint64_t Bytes = 0;
  };
  const auto Resident = [] {
    std::ifstream Statm("/proc/self/statm");
    std::uint64_t Size = 0, Pages = 0;
    Statm >> Size >> Pages;
    return Pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  };
  const ReportOptions Options;
  for (const bool Json : {false, true}) {
    SCOPED_TRACE(Json ? "JSON" : "text");
    Discard Out;
    JsonReport AsJson(Out, "f", Options);
    TextReport AsText(Out, "f", Explained.Whole.Found.Excerpts, Options);
    DiagnosticSink &Report = Json ? static_cast<DiagnosticSink &>(AsJson) : AsText;
    const std::uint64_t Before = Resident();
    Report.Begin(Explained);
    for (std::size_t Index = 0; Index < 1000000; ++Index)
      Report.Add(Diagnostic(Explained.Diagnostics[Index % Explained.Diagnostics.size()]));
    const std::uint64_t Kept = Resident();
    Report.End();
    EXPECT_LT(Kept, Before + (std::uint64_t{4} << 20)) << "grew from " << Before << " bytes";
    EXPECT_GT(Out.Bytes, Json ? 100000000u : 1000u) << "what was written";
  }
}

// Whether a process has ended (a zombie not yet waited for, or gone).
bool HasEnded(pid_t Process) {
  std::ifstream Status("/proc/" + std::to_string(Process) + "/status");
  for (std::string Line; std::getline(Status, Line);)
    if (Line.rfind("State:", 0) == 0)
      return Line.find('Z') != std::string::npos;
  return true;
}

// `producer > FIFO & taldevon-explain - < FIFO`: the producer may have written all and gone
// before the explainer reads; what it wrote is still there to read, and the end after it.
TEST(ExplainStreaming, AFifoWhoseWriterHasGoneIsReadToItsEnd) {
  ScratchFolder Dir;
  const fs::path Fifo = Dir.Folder() / "fifo";
  ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
  bool Ended = false;
  endtoend::Launch How;
  How.Input = Fifo.string();
  How.WhileRunning = [&Fifo, &Ended](pid_t Started) {
    // ENXIO until the explainer's standard input is opened for reading.
    int Writer = -1;
    for (auto Deadline = std::chrono::steady_clock::now() + 20s;
         Writer < 0 && std::chrono::steady_clock::now() < Deadline;
         std::this_thread::sleep_for(1ms))
      Writer = open(Fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (Writer >= 0) {
      WriteAll(Writer, "1\n0 0 1 1\n");
      close(Writer);
    }
    for (auto Deadline = std::chrono::steady_clock::now() + 5s;
         !Ended && std::chrono::steady_clock::now() < Deadline; std::this_thread::sleep_for(10ms))
      Ended = HasEnded(Started);
    if (!Ended)
      kill(Started, SIGKILL);
  };
  const ProgramRun Run = Explain(Dir, {"-"}, How);
  EXPECT_TRUE(Ended) << "still reading after 5 s, and ended by the test";
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_EQ(Run.Out.rfind("result: the job would write 1 to Taldevon.SOL", 0), 0u)
      << Run.Out << Run.Err;
}

std::string Rectangles(int Count, int Lines) {
  std::string Bytes = std::to_string(Count) + "\n";
  for (int Index = 0; Index < Lines; ++Index)
    Bytes += std::to_string(Index) + " 0 " + std::to_string(Index + 1) + " 1\n";
  return Bytes;
}

const minijson::Value *WarningOf(const minijson::Value &Report, const std::string &Kind) {
  for (const minijson::Value &Warning : Report["warnings"].Items)
    if (Warning["kind"].Text == Kind)
      return &Warning;
  return nullptr;
}

// The count a file needs is known only from all of it: a pipe is read no further than the job
// reads it, and lines that are not rectangles are not counted as rectangles.
TEST(ExplainStreaming, TheCountToMakeIsGivenOnlyFromTheWholeFile) {
  const std::string Thousand = Rectangles(10, 1000);
  const struct {
    const char *Name;
    std::string Bytes;
    bool ThroughPipe;
    std::vector<std::string> Holds, Lacks;
    std::optional<std::string> Replacement; // of the count's two digits, when the fix is certain
  } Cases[] = {
      {"a file",
       Thousand,
       false,
       {"[unread-rectangles]", "help: the file holds 1000 rectangles: if all of them are meant, "
                               "make the count 1000\n"},
       {"at least"},
       "1000"},
      {"a pipe",
       Thousand,
       true,
       {"[unread-rectangles]", "help: the exact count is known only by reading all of it\n",
        "note: the input is not a regular file: nothing past what the job reads was read"},
       {"make the count"},
       std::nullopt},
      {"a file whose last line is not a rectangle",
       "1\n0 0 1 1\nhello\n",
       false,
       {"[unread-rectangles]"},
       {"make the count"},
       std::nullopt},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (const bool Json : {false, true}) {
      ScratchFolder Dir;
      const std::vector<std::string> Form = {Json ? "--json" : "--color=never"};
      ProgramRun Run;
      if (Case.ThroughPipe) {
        Run = ExplainThroughPipe(Dir, Form, [&Case](int Pipe) { WriteAll(Pipe, Case.Bytes); });
      } else {
        Dir.Write("Taldevon.DAT", Case.Bytes);
        Run = Explain(Dir, Form);
      }
      EXPECT_EQ(Run.ExitCode, 1) << Run.Err;
      if (!Json) {
        for (const std::string &Part : Case.Holds)
          EXPECT_TRUE(Holds(Run.Out, Part)) << Part << " in\n" << Run.Out;
        for (const std::string &Part : Case.Lacks)
          EXPECT_FALSE(Holds(Run.Out, Part)) << Part << " in\n" << Run.Out;
        continue;
      }
      try {
        const minijson::Value Report = minijson::Parse(Run.Out);
        const minijson::Value *Unread = WarningOf(Report, "unread-rectangles");
        ASSERT_NE(Unread, nullptr) << Run.Out;
        const minijson::Value &Fix = (*Unread)["fix"];
        EXPECT_EQ(Fix.IsNull(), !Case.Replacement) << Run.Out;
        if (Case.Replacement && !Fix.IsNull()) {
          EXPECT_EQ(Fix["offset"].Integer(), 0);
          EXPECT_EQ(Fix["length"].Integer(), 2);
          EXPECT_EQ(Fix["replacement"].Text, *Case.Replacement);
        }
      } catch (const std::exception &Error) {
        ADD_FAILURE() << Error.what() << " in " << Run.Out;
      }
    }
  }
}

// What the job never reads is not diagnosed, and the error that stops it is shown whatever the
// limit on what is shown.
TEST(ExplainStreaming, TheStopIsTheLastThingSaidAndAlwaysSaid) {
  const struct {
    const char *Name;
    std::string Bytes;
    std::vector<std::string> Arguments;
    std::vector<std::string> Holds, Lacks;
  } Cases[] = {
      {"an extra number after the bad one",
       "1\n0 0 5.0 5 7\n",
       {},
       {"[malformed-number]"},
       {"[extra-numbers]", "warning: "}},
      {"a warning before the error, one diagnostic shown",
       "2\n5 5 1 1\n0 0 1 x\n",
       {"--max-diagnostics=1"},
       {"[malformed-number]", "'x' is not a valid number"},
       {}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ScratchFolder Dir;
    Dir.Write("Taldevon.DAT", Case.Bytes);
    std::vector<std::string> Arguments = Case.Arguments;
    Arguments.push_back("--color=never");
    const ProgramRun Run = Explain(Dir, Arguments);
    EXPECT_EQ(Run.ExitCode, 2);
    EXPECT_EQ(Run.Out.rfind("stop: the job would stop with run-time error 106", 0), 0u) << Run.Out;
    for (const std::string &Part : Case.Holds)
      EXPECT_TRUE(Holds(Run.Out, Part)) << Part << " in\n" << Run.Out;
    for (const std::string &Part : Case.Lacks)
      EXPECT_FALSE(Holds(Run.Out, Part)) << Part << " in\n" << Run.Out;
    const minijson::Value Report = minijson::Parse(Explain(Dir, {"--json"}).Out);
    EXPECT_EQ(Report["errors"].Items.size(), 1u);
    if (Case.Arguments.empty()) {
      EXPECT_TRUE(Report["warnings"].Items.empty()) << "nothing after the stop";
    }
  }
}

} // namespace
