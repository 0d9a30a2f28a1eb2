// The explainer's command line as Unix tools have it: help and version, options ended by --,
// standard input as -, the picture's name after = as well, colour only when it may help, kinds
// of warning left out, and output that cannot be written said so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExplainAgreement.h"

namespace {

using namespace explain;

TEST(ExplainCommandLine, HelpVersionAndTheEndOfOptions) {
  ScratchFolder Dir;
  for (const char *Asked : {"-h", "--help"}) {
    const ProgramRun Help = Explain(Dir, {Asked});
    EXPECT_EQ(Help.ExitCode, 0) << Asked;
    EXPECT_TRUE(Holds(Help.Out, "usage: taldevon-explain [OPTIONS] [--] [FILE]")) << Asked;
  }
  const ProgramRun Version = Explain(Dir, {"--version"});
  EXPECT_EQ(Version.ExitCode, 0);
  EXPECT_EQ(Version.Out.rfind("taldevon-explain ", 0), 0u) << Version.Out;
  EXPECT_EQ(Version.Out.find_first_not_of("0123456789.\n", 17), std::string::npos) << Version.Out;

  Dir.Write("-odd.DAT", "1\n0 0 2 2\n");
  const ProgramRun Odd = Explain(Dir, {"--", "-odd.DAT"});
  EXPECT_EQ(Odd.ExitCode, 0) << Odd.Err;
  EXPECT_EQ(Odd.Out.rfind("result: the job would write 4", 0), 0u) << Odd.Out;
  EXPECT_EQ(Explain(Dir, {"-odd.DAT"}).ExitCode, 3) << "an option before --";
}

TEST(ExplainCommandLine, StandardInputAndThePictureAfterAnEqualsSign) {
  ScratchFolder Dir;
  Dir.Write("in.DAT", "1\n0 0 2 3\n9\n");
  endtoend::Launch FromFile;
  FromFile.Input = (Dir.Folder() / "in.DAT").string();
  const ProgramRun Piped = Explain(Dir, {"--svg=p.svg", "-"}, FromFile);
  EXPECT_EQ(Piped.ExitCode, 1) << Piped.Err;
  EXPECT_EQ(Piped.Out.rfind("result: the job would write 6", 0), 0u) << Piped.Out;
  EXPECT_TRUE(Holds(Piped.Out, "<standard input>:3:1: warning:")) << Piped.Out;
  EXPECT_TRUE(ReadFileBytes(Dir.Folder() / "p.svg").has_value());
}

// A picture named as the file standard output is on goes there as with -, the report to
// standard error: that file opened again by name would lose the report already written to it.
TEST(ExplainCommandLine, APictureNamedAsStandardOutputsFileGoesThere) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "1\n0 0 2 3\n");
  const ProgramRun Run =
      RunIn(Dir.Folder(), "/bin/sh",
            {"-c", "exec \"$0\" --svg /dev/stdout >out.svg", TALDEVON_EXPLAIN_EXE});
  EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
  EXPECT_EQ(Run.Err.rfind("result: the job would write 6", 0), 0u) << Run.Err;
  const std::string Svg = ReadFileBytes(Dir.Folder() / "out.svg").value_or("");
  EXPECT_EQ(Svg.rfind("<?xml", 0), 0u) << Svg.substr(0, 100);
  EXPECT_NE(Svg.find("</svg>"), std::string::npos);
  EXPECT_EQ(Svg.find("result: "), std::string::npos) << "the report went with the picture";
}

TEST(ExplainCommandLine, ColourOnlyWhereItHelps) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "1\n5 5 1 1\n");
  const std::string Escape = "\x1b[";
  EXPECT_TRUE(Holds(Explain(Dir, {"--color=always"}).Out, Escape));
  EXPECT_FALSE(Holds(Explain(Dir, {"--color=never"}).Out, Escape));
  EXPECT_FALSE(Holds(Explain(Dir, {}).Out, Escape)) << "a pipe is no terminal";
  EXPECT_EQ(Explain(Dir, {"--color=sometimes"}).ExitCode, 3);
}

TEST(ExplainCommandLine, KindsLeftOutAndTheStatusThatFollows) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "2\n5 5 1 1\n0 0 1 1 9\n");
  const struct {
    std::vector<std::string> Arguments;
    int Status;
    std::size_t Warnings;
  } Cases[] = {
      {{}, 1, 2},
      {{"-Wno-reversed-corners"}, 1, 1},
      {{"-Wno-reversed-corners", "--no-warn=extra-numbers"}, 0, 0},
      {{"-Wno-all"}, 0, 0},
      {{"--max-diagnostics=1"}, 1, 1},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(testing::PrintToString(Case.Arguments));
    const ProgramRun Run = Explain(Dir, Case.Arguments);
    EXPECT_EQ(Run.ExitCode, Case.Status);
    std::size_t Warnings = 0;
    for (std::size_t At = Run.Out.find("warning: "); At != std::string::npos;
         At = Run.Out.find("warning: ", At + 1))
      ++Warnings;
    EXPECT_EQ(Warnings, Case.Warnings) << Run.Out;
  }
  EXPECT_EQ(Explain(Dir, {"-Wno-malformed-number"}).ExitCode, 3)
      << "errors are not for leaving out";
  EXPECT_EQ(Explain(Dir, {"--max-diagnostics=x"}).ExitCode, 3);
}

TEST(ExplainCommandLine, AReportThatCannotBeWrittenIsAnError) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "1\n0 0 1 1\n");
  endtoend::Launch Full;
  Full.Output = endtoend::StandardOutput::DeviceFull;
  const ProgramRun Run = Explain(Dir, {}, Full);
  EXPECT_EQ(Run.ExitCode, 4);
  EXPECT_TRUE(Holds(Run.Err, "taldevon-explain: cannot write the report: No space left on device"))
      << Run.Err;
}

// A write that fails ends the explainer with 4 and the host's words, as a careful Unix tool
// does, never with a signal: a file size limit (`ulimit -f 2`) meets the report, the picture
// or the copy, or the reader of standard output has gone (`| head -c 10`). What was cut short
// is said to be incomplete, never taken for written.
TEST(ExplainCommandLine, OutputThatCannotBeWrittenEndsIn4NotInASignal) {
  std::string Many = "200\n";
  for (int Index = 0; Index < 200; ++Index)
    Many += "5 5 1 1 9 9\n";
  const struct {
    const char *Name;
    std::vector<std::string> Arguments;
    endtoend::StandardOutput Output;
    bool Limited; // files may grow to 1024 bytes, as after `ulimit -f 2`
    std::string Said;
  } Cases[] = {
      {"the report on a file at its limit",
       {"many.dat"},
       endtoend::StandardOutput::File,
       true,
       "taldevon-explain: cannot write the report: File too large\n"},
      {"the picture at its limit",
       {"--svg=picture.svg", "many.dat"},
       endtoend::StandardOutput::Pipe,
       true,
       "taldevon-explain: cannot write the picture 'picture.svg': File too large; what was "
       "written of it is incomplete\n"},
      {"the copy at its limit",
       {"--fix=copy.dat", "many.dat"},
       endtoend::StandardOutput::Pipe,
       true,
       "taldevon-explain: cannot write the copy 'copy.dat': File too large; what was written of "
       "it is incomplete\n"},
      {"the report to a reader gone",
       {"--json", "many.dat"},
       endtoend::StandardOutput::ReaderGone,
       false,
       "taldevon-explain: cannot write the report: Broken pipe\n"},
      {"the picture to a reader gone",
       {"--svg=-", "many.dat"},
       endtoend::StandardOutput::ReaderGone,
       false,
       "taldevon-explain: cannot write the picture: Broken pipe\n"},
      {"the copy to a reader gone",
       {"--fix=-", "many.dat"},
       endtoend::StandardOutput::ReaderGone,
       false,
       "taldevon-explain: cannot write the copy '-': Broken pipe; what was written of it is "
       "incomplete\n"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ScratchFolder Dir;
    Dir.Write("many.dat", Many);
    endtoend::Launch How;
    How.Output = Case.Output;
    How.OutputFile = "report.txt";
    if (Case.Limited)
      How.FileSizeLimit = 1024;
    const ProgramRun Run = Explain(Dir, Case.Arguments, How);
    EXPECT_EQ(Run.ExitCode, 4) << "-1 is a signal: " << Run.Err;
    EXPECT_TRUE(Holds(Run.Err, Case.Said)) << Run.Err;
  }
}

TEST(ExplainCommandLine, AMissingFileGivesNoPicture) {
  ScratchFolder Dir;
  const ProgramRun Run = Explain(Dir, {"--svg", "p.svg", "absent.DAT"});
  EXPECT_EQ(Run.ExitCode, 2);
  EXPECT_FALSE(ReadFileBytes(Dir.Folder() / "p.svg").has_value());
}

} // namespace
