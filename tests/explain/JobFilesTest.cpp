// The explainer and the job's own files: the picture never replaces the file explained, by
// whatever name it is reached, nor a file the job uses; and the result file the job would fail
// to create is foreseen, as the job then really fails.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ExplainAgreement.h"

namespace {

using namespace explain;

ProgramRun Explain(const ScratchFolder &Dir, const std::vector<std::string> &Arguments) {
  return RunIn(Dir.Folder(), TALDEVON_EXPLAIN_EXE, Arguments);
}

TEST(ExplainJobFiles, ThePictureNeverReplacesTheFileExplained) {
  const std::string Rectangles = "1\n0 0 1 1\n";
  const struct {
    const char *Name;
    std::function<void(const fs::path &)> Make; // makes the picture's name reach the input
    std::vector<std::string> Arguments;
    const char *Explained;
  } Cases[] = {
      {"a hard link",
       [](const fs::path &Dir) { fs::create_hard_link(Dir / "in.dat", Dir / "hard.svg"); },
       {"--svg=hard.svg", "in.dat"},
       "in.dat"},
      {"a symbolic link",
       [](const fs::path &Dir) { fs::create_symlink("in.dat", Dir / "soft.svg"); },
       {"--svg=soft.svg", "in.dat"},
       "in.dat"},
      {"the job's file in other letters",
       [](const fs::path &) {},
       {"--svg=Taldevon.dat"},
       "Taldevon.DAT"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ScratchFolder Dir;
    Dir.Write(Case.Explained, Rectangles);
    Case.Make(Dir.Folder());
    const ProgramRun Run = Explain(Dir, Case.Arguments);
    EXPECT_EQ(Run.ExitCode, 3) << Run.Out << Run.Err;
    EXPECT_EQ(ReadFileBytes(Dir.Folder() / Case.Explained), Rectangles);
    EXPECT_FALSE(fs::exists(Dir.Folder() / "Taldevon.dat"))
        << "a picture written where the job's file is on a host that folds case";
  }
}

TEST(ExplainJobFiles, AFolderWhereTheResultFileGoesStopsTheJob) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "1\n0 0 1 1\n");
  fs::create_directory(Dir.Folder() / "Taldevon.SOL");
  const ProgramRun Run = Explain(Dir, {});
  EXPECT_EQ(Run.ExitCode, 2);
  EXPECT_EQ(Run.Out.rfind("stop: the job would stop with run-time error 21", 0), 0u) << Run.Out;
  const JobAction Job = RunJob(Dir.Folder(), TALDEVON_EXE);
  EXPECT_TRUE(Job.Stops);
  EXPECT_EQ(Job.Number, 21);
}

} // namespace
