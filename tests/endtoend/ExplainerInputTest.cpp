// The explainer reading standard input (-), as a pipe and as a redirected file, whatever build
// it is: the Windows one under Wine reads a Windows pipe whose end comes as a broken pipe, and a
// disk file it may read past the job's last read. Each run is held to what the Linux explainer
// says of the same bytes.
#include <gtest/gtest.h>

#if defined(__linux__)

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <unistd.h>

#include "endtoend/ProgramRunner.h"

namespace {

using namespace endtoend;

enum class Input { Pipe, File };

const char *NameOf(Input How) { return How == Input::Pipe ? "a pipe" : "a redirected file"; }

// Runs the explainer with Arguments on Bytes as standard input, given How; a pipe is fed in
// pieces, as a producer would, and given up once the explainer has stopped reading.
ProgramRun ExplainInput(const Program &Explainer, const std::string &Bytes, Input How) {
  ScratchDir Dir;
  Launch With;
  if (How == Input::File) {
    Dir.Write("input.DAT", Bytes);
    With.Input = (Dir / "input.DAT").string();
  } else {
    With.Feed = [&Bytes](int Writer) {
      constexpr std::size_t Piece = 4096;
      for (std::size_t At = 0; At < Bytes.size();) {
        const ssize_t Put = write(Writer, Bytes.data() + At, std::min(Piece, Bytes.size() - At));
        if (Put < 0 && errno == EINTR)
          continue;
        if (Put <= 0)
          return;
        At += static_cast<std::size_t>(Put);
      }
    };
  }
  return Dir.Run(Explainer, With);
}

// Runs the explainer under test, and when it is another build than this one, the Linux build's
// explainer too, which it must match byte for byte.
ProgramRun ExplainAndCompare(const std::vector<std::string> &Arguments, const std::string &Bytes,
                             Input How) {
  const Program Tested = ExplainerUnderTest(Arguments);
  ProgramRun Run = ExplainInput(Tested, Bytes, How);
  const Program Linux{TALDEVON_EXPLAIN_EXE, "", Arguments};
  if (Tested.Path != Linux.Path) {
    ProgramRun Want = ExplainInput(Linux, Bytes, How);
    EXPECT_EQ(Run.ExitCode, Want.ExitCode);
    EXPECT_EQ(Run.Out, Want.Out);
    EXPECT_EQ(Run.Err, Want.Err);
  }
  return Run;
}

// Rectangle i spans x = i..i+2 in one row: 10001 covered, in lines across many pipe buffers.
std::string ManyRectangles() {
  std::string Bytes = "10000\r\n";
  for (int Index = 0; Index < 10000; ++Index)
    Bytes += std::to_string(Index) + " 0 " + std::to_string(Index + 2) + " 1\r\n";
  return Bytes;
}

TEST(ExplainerInput, ReadsStandardInputToItsEnd) {
  // The README's example: the input ends before the count's rectangles, so the whole of it is
  // read, and a fix cannot be tried on it.
  const std::string Short = "5\n0 0 4 4\n";
  const std::string ShortReport =
      "result: the job would write 16 to Taldevon.SOL (5 rectangles, 1 warning)\n"
      "<standard input>:3:1: warning: the count says 5 rectangles, but the file ends after 1 "
      "[missing-numbers]\n"
      " 3 | \n"
      "   | ^\n"
      "note: 16 numbers the count calls for are missing and read as 0, the first of them x1 of "
      "rectangle 2\n"
      "<standard input>:1:1: note: the count is here\n"
      " 1 | 5\n"
      "   | ^\n"
      "help: lower the count to 1 (not offered as a fix: the input cannot be read a second time "
      "to check it)\n"
      "exact area: 16; the job writes 16 (the area modulo 2^32)\n";
  for (Input How : {Input::Pipe, Input::File}) {
    SCOPED_TRACE(NameOf(How));
    ProgramRun Run = ExplainAndCompare({"-"}, Short, How);
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_EQ(Run.Out, ShortReport);
    EXPECT_EQ(Run.Err, "");

    Run = ExplainAndCompare({"-"}, ManyRectangles(), How);
    EXPECT_EQ(Run.ExitCode, 0);
    EXPECT_EQ(Run.Out.substr(0, Run.Out.find('\n')),
              "result: the job would write 10001 to Taldevon.SOL (10000 rectangles, 0 warnings)");
    EXPECT_EQ(Run.Err, "");
  }
}

TEST(ExplainerInput, ReadsPastTheJobsLastReadOfAFileOnly) {
  // Three rectangles counted, four present: the job never reads the last line.
  const std::string Bytes = "3\n0 0 4 4\n6 6 2 2\n5 1 5 3\n9 9 10 10\n";
  const std::string WholeFile =
      "\"bytes_read\":" + std::to_string(Bytes.size()) + ",\"read_to_end\":true";
  for (Input How : {Input::Pipe, Input::File}) {
    SCOPED_TRACE(NameOf(How));
    ProgramRun Run = ExplainAndCompare({"--json", "-"}, Bytes, How);
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_NE(Run.Out.find("\"kind\":\"unread-rectangles\""), std::string::npos) << Run.Out;
    EXPECT_EQ(Run.Out.find(WholeFile) != std::string::npos, How == Input::File) << Run.Out;
    const bool NotedAsNotAFile =
        Run.Out.find("the input is not a regular file") != std::string::npos;
    EXPECT_EQ(NotedAsNotAFile, How == Input::Pipe) << Run.Out;
    EXPECT_EQ(Run.Err, "");
  }
}

} // namespace

#endif // defined(__linux__)
