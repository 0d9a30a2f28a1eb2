// Union-area cases with published answers, written by others, run from the shared folder beside
// the project: each folder holds a Taldevon.DAT and the expected Taldevon.SOL.
#include <gtest/gtest.h>

#if defined(__linux__)

#include <string>
#include <vector>

#include "endtoend/ProgramRunner.h"
#include "support/ExternalCases.h"

namespace {

using namespace endtoend;

TEST(ExternalCases, EveryPublishedAnswerIsMatched) {
  std::vector<fs::path> Folders = external::CaseFolders(TALDEVON_CASES_EXTERNAL);
  if (Folders.empty())
    GTEST_SKIP() << "no external cases at " << TALDEVON_CASES_EXTERNAL
                 << " (configure with -DTALDEVON_CASES_EXTERNAL=<the shared cases folder>)";
  for (const fs::path &Folder : Folders) {
    // The shared folder is read-only: run on a copy of the rectangle file.
    ScratchDir Dir;
    Dir.Write(DatName, external::ReadBytes(Folder / external::CaseRectangles));
    ProgramRun Run = Dir.Run();
    EXPECT_EQ(Run.ExitCode, 0) << Folder.filename() << ": " << Run.Out;
    EXPECT_EQ(Dir.Read(SolName), external::ReadBytes(Folder / external::CaseAnswer))
        << Folder.filename();
  }
}

} // namespace

#endif // defined(__linux__)
