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

// The explainer's own questions go to the host as the job's calls do, so that the double's
// answers, failures included, are what it foresees: the result file's creation as the host
// predicts it, and the host's words for the code (none, when it has none).
TEST(ExplainOnAFailingHost, ForeseesTheResultFileAsTheHostPredictsIt) {
  struct Case {
    const char *Name;
    std::int32_t Predicted;
    bool Certain;
    std::vector<HostFault> Faults;
    std::string Words; // of the job's stop at the creation; none: the job writes its result
  };
  const Case Cases[] = {
      {"creation allowed", 0, true, {}, ""},
      {"creation refused", 13, true, {}, "fake error 13"},
      // Only a certain refusal is the job's stop.
      {"creation refused, but only the open would tell", 13, false, {}, ""},
      {"the look at the result file fails",
       0,
       true,
       {{HostCall::PredictCreate, 1, 28}},
       "fake error 28"},
      {"creation refused, and the host has no words for it",
       13,
       true,
       {{HostCall::DescribeError, 1, 0}},
       ""},
  };
  for (const Case &Each : Cases) {
    SCOPED_TRACE(Each.Name);
    FakeHost Fake;
    Fake.Files["Taldevon.DAT"] = "1\n0 0 2 2\n";
    Fake.Predicted = Each.Predicted;
    Fake.PredictedCertain = Each.Certain;
    Fake.Faults = Each.Faults;
    const Explanation Explained = ExplainFile("Taldevon.DAT");
    EXPECT_EQ(Fake.CountOf(HostCall::PredictCreate), 1);
    EXPECT_EQ(Fake.CountOf(HostCall::CreateOrReplace), 0);
    EXPECT_TRUE(Explained.ResultFile.Checked);
    EXPECT_EQ(Explained.ResultFile.Certain, Each.Certain);
    const bool Refused = Each.Certain && (Each.Predicted != 0 || !Each.Faults.empty());
    EXPECT_EQ(Explained.Stops, Refused);
    if (Refused) {
      EXPECT_EQ(Explained.StopCheck, Check::Create);
      EXPECT_EQ(Explained.HostMessage, Each.Words);
    }
  }
}

// The rest of the file after the job's last read is read only where the host says it can be
// read ahead without taking bytes from anybody.
TEST(ExplainOnAFailingHost, ReadsPastTheJobOnlyWhereTheHostAllows) {
  for (const bool Allowed : {true, false}) {
    SCOPED_TRACE(Allowed ? "a file the host allows to be read ahead" : "a failed look at it");
    FakeHost Fake;
    const std::string Bytes = "1\n0 0 2 2\n5 5 6 6\n";
    Fake.Files["Taldevon.DAT"] = Bytes;
    Fake.ReadLimit = 4; // so that the job's reads end before the file does
    if (!Allowed)
      Fake.Faults = {{HostCall::CanReadPast, 1, 0}};
    const Explanation Explained = ExplainFile("Taldevon.DAT");
    // Once a reading: the file, and where it can be read again, the file with the count at the
    // job's capacity and the file with the count the help gives, on trial.
    EXPECT_EQ(Fake.CountOf(HostCall::CanReadPast), Allowed ? 3 : 1);
    EXPECT_EQ(Explained.ReadToEnd, Allowed);
    EXPECT_EQ(Explained.BytesRead == Bytes.size(), Allowed) << Explained.BytesRead;
  }
}

} // namespace
