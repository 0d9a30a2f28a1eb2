// The explainer's command line as Unix tools have it: help and version, options ended by --,
// standard input as -, the picture's name after = as well, colour only when it may help, kinds
// of warning left out, and output that cannot be written said so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExplainAgreement.h"

namespace {

using namespace explain;

ProgramRun Explain(const ScratchFolder &Dir, const std::vector<std::string> &Arguments,
                   const endtoend::Launch &How = {}) {
  return endtoend::RunProgramIn(Dir.Folder(),
                                endtoend::Program{TALDEVON_EXPLAIN_EXE, "", Arguments}, How);
}

bool Holds(const std::string &Text, const std::string &Part) {
  return Text.find(Part) != std::string::npos;
}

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

TEST(ExplainCommandLine, AMissingFileGivesNoPicture) {
  ScratchFolder Dir;
  const ProgramRun Run = Explain(Dir, {"--svg", "p.svg", "absent.DAT"});
  EXPECT_EQ(Run.ExitCode, 2);
  EXPECT_FALSE(ReadFileBytes(Dir.Folder() / "p.svg").has_value());
}

} // namespace
