// The explainer on a host that fails: it reads through whatever host the text file has, so
// the test double's faults reach it as they reach the job, and it must predict the same stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explain/Explain.h"
#include "support/FakeHost.h"
#include "support/JobRunner.h"

namespace {

const std::string Rectangles = "2\n0 0 2 2\n1 1 3 3 9 9 9\n";

struct FaultCase {
  const char *Name;
  HostFault Fault;
  std::int32_t ReadLimit;
  Check Which;
  std::int32_t Rectangle;
  std::int32_t Line, Column;
};

TEST(ExplainOnAFailingHost, PredictsTheJobsStopAndPlacesIt) {
  const FaultCase Cases[] = {
      {"open refused", {HostCall::OpenExisting, 1, 13}, 1 << 30, Check::Open, 0, 0, 0},
      // Reads of four bytes: "2\n0 " then the failing read, met while looking for y1.
      {"read fails in the first corner",
       {HostCall::ReadBytes, 2, 5},
       4,
       Check::FirstCorner,
       1,
       2,
       3},
      // The sixth read is the line skip's, after rectangle 2's y2 at the start of the fifth.
      {"read fails in the line skip",
       {HostCall::ReadBytes, 6, 5},
       4,
       Check::SecondCorner,
       2,
       3,
       11},
      {"code above 255", {HostCall::ReadBytes, 1, 300}, 4, Check::Count, 0, 1, 1},
      {"release fails at the close", {HostCall::ReleaseFile, 1, 9}, 1 << 30, Check::Close, 0, 0, 0},
  };
  for (const FaultCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    JobOutcome Job = RunJobInProcess(
        {.Rectangles = Rectangles, .Faults = {Case.Fault}, .ReadLimit = Case.ReadLimit});
    FakeHost Fake;
    Fake.Files["Taldevon.DAT"] = Rectangles;
    Fake.Faults = {Case.Fault};
    Fake.ReadLimit = Case.ReadLimit;
    Explanation Explained = ExplainFile("Taldevon.DAT");
    ASSERT_TRUE(Explained.Stops);
    EXPECT_EQ(Explained.StopCode, Case.Fault.Code);
    EXPECT_EQ(Explained.StopNumber, Job.ExitCode);
    EXPECT_EQ(Explained.StopCheck, Case.Which);
    EXPECT_EQ(Explained.StopRectangle, Case.Rectangle);
    EXPECT_EQ(Explained.StopAt.Line, Case.Line);
    EXPECT_EQ(Explained.StopAt.Column, Case.Column);
    EXPECT_FALSE(Explained.HostMessage.empty());
    std::vector<std::string> Errors;
    for (const Diagnostic &Item : Explained.Diagnostics)
      if (IsError(Item.Which))
        Errors.push_back(KindName(Item.Which));
    EXPECT_EQ(Errors, std::vector<std::string>{"host-error"});
    EXPECT_EQ(Fake.CountOf(HostCall::CreateOrReplace), 0);
  }
}

// However the host hands out the bytes, the places are the same.
TEST(ExplainOnAFailingHost, PlacesDoNotDependOnHowTheHostDelivers) {
  const std::string Bytes = "3 rectangles\r\n5 5 1 1\n0 0 " + std::string(34, '0') + " 2\r2 2 2\n";
  std::vector<std::string> Seen;
  for (std::int32_t Limit : {1, 3, 7, 128, 1 << 30}) {
    FakeHost Fake;
    Fake.Files["Taldevon.DAT"] = Bytes;
    Fake.ReadLimit = Limit;
    Explanation Explained = ExplainFile("Taldevon.DAT");
    std::string Places;
    for (const Diagnostic &Item : Explained.Diagnostics)
      Places += std::to_string(Item.At.Line) + ":" + std::to_string(Item.At.Column) + " " +
                KindName(Item.Which) + "\n";
    Seen.push_back(Places);
    EXPECT_EQ(Seen.front(), Places) << "reads of at most " << Limit << " bytes";
  }
  EXPECT_EQ(
      Seen.front(),
      "2:1 reversed-corners\n3:5 split-token\n3:41 lone-carriage-return\n4:1 missing-numbers\n");
}

} // namespace
