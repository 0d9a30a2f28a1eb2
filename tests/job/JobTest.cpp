// The driver on the host double: its statements, its checks and what each leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/Tables.h"
#include "support/JobRunner.h"

namespace {

const char OldResult[] = "12345\r\nleft by an earlier run\r\n";

JobOutcome RunWith(const std::string &Rectangles, std::vector<HostFault> Faults = {}) {
  return RunJobInProcess(
      {.Rectangles = Rectangles, .OldResult = OldResult, .Faults = std::move(Faults)});
}

// Corner k (1-based) as read, while the job has not yet summed: zero until then.
std::int32_t CornerXRead(int Corner) { return Area.Shared.Reading.CornerX[Corner - 1]; }
std::int32_t CornerYRead(int Corner) { return Area.Shared.Reading.CornerY[Corner - 1]; }

// The corners an ended run summed, x and y in file order, from its ranked tables: each is its
// rank's distinct value.
std::vector<int> CornersSummed() {
  std::vector<int> Corners;
  for (std::int32_t Slot = 0; Slot < PointCount; ++Slot) {
    Corners.push_back(Area.X.Distinct[Area.X.Rank[Slot]]);
    Corners.push_back(Area.Y.Distinct[Area.Y.Rank[Slot]]);
  }
  return Corners;
}

TEST(Job, NormalRunWritesTheResultLineAndNothingElse) {
  for (const char *Rectangles : {"0\r\n", "", "  \n\n", "-5\n1 2 3 4\n", "-1073741824\n",
                                 "-1073741825\n1 1 2 2\n", "-2147483648\n"}) {
    JobOutcome Result = RunWith(Rectangles);
    EXPECT_EQ(Result.ExitCode, 0) << Rectangles;
    EXPECT_EQ(Result.Output, "");
    EXPECT_EQ(Result.Result, "0\r\n");
    EXPECT_EQ(PointCount, 0);
  }
}

TEST(Job, ReadsCountAndCornersByTheLineRules) {
  JobOutcome Result = RunWith("2 rectangles follow\r\n"
                              "1 2\n 3 4 ignored words\n"
                              "-5 $10 x7 0X8 9 10 11 12\n"
                              "99 99 99 99\n");
  EXPECT_EQ(Result.ExitCode, 0);
  ASSERT_EQ(PointCount, 4);
  EXPECT_EQ(CornersSummed(), (std::vector<int>{1, 2, 3, 4, -5, 16, 7, 8}));
  EXPECT_EQ(Result.Result, "100\r\n");
}

TEST(Job, CountAboveCapacityStopsBeforeAnyCornerIsRead) {
  for (const char *Count : {"10001", "2147483647", "1073741824"}) {
    JobOutcome Outcome = RunWith(std::string(Count) + "\n1 1 2 2\n");
    EXPECT_EQ(Outcome.ExitCode, CapacityError) << Count;
    EXPECT_EQ(Outcome.Output.substr(0, 17), "Runtime error 201");
    EXPECT_EQ(CornerXRead(1), 0);
    EXPECT_EQ(Outcome.Result, OldResult);
    EXPECT_EQ(Outcome.CountOf(HostCall::CreateOrReplace), 0);
  }
}

TEST(Job, CheckComesAfterTheWholeStatement) {
  // The malformed x of corner 1 stops the job only once its y has been read too.
  JobOutcome Result = RunWith("1\n1x 77 3 4\n");
  EXPECT_EQ(Result.ExitCode, 106);
  EXPECT_EQ(CornerYRead(1), 77);
  EXPECT_EQ(CornerXRead(2), 0) << "the next corner is not read";
  EXPECT_EQ(Result.Result, OldResult);
}

TEST(Job, LastFailureOfAStatementIsReported) {
  // Two failures in the first corner's statement, in either order; the report carries the
  // later one.
  struct Order {
    const char *What, *Rectangles;
    std::int32_t ReadLimit;
    int Expected;
  } Orders[] = {
      // Reads of 5 bytes: the first holds "1\n1x " (a malformed x), the second, for y, fails.
      {"a malformed x, then a failed read", "1\n1x 2 3 4\n", 5, 44},
      // Reads of 3 bytes: the first holds "1\n1", the second, for the rest of x, fails and ends
      // the token; the third, tried again for y, brings " 2x", a malformed y.
      {"a failed read, then a malformed y", "1\n1 2x 3 4\n", 3, 106},
  };
  for (const Order &Case : Orders) {
    JobOutcome Outcome = RunJobInProcess({.Rectangles = Case.Rectangles,
                                          .Faults = {{HostCall::ReadBytes, 2, 300}},
                                          .ReadLimit = Case.ReadLimit});
    EXPECT_EQ(Outcome.ExitCode, Case.Expected) << Case.What << " (300 reports as 44, modulo 256)";
  }
}

TEST(Job, StopBeforeWritingLeavesTheOldResultAlone) {
  struct FailureCase {
    const char *Rectangles;
    std::vector<HostFault> Faults;
  } Cases[] = {
      {"2\n0 0 1 1\n", {{HostCall::ReadBytes, 1, 5}}},
      {"1\n0 0 1 1\n", {{HostCall::ReleaseFile, 1, 5}}},
      {"1\n0 0 1 1.5\n", {}},
  };
  for (const FailureCase &Case : Cases) {
    JobOutcome Result = RunWith(Case.Rectangles, Case.Faults);
    EXPECT_NE(Result.ExitCode, 0) << Case.Rectangles;
    EXPECT_EQ(Result.Result, OldResult) << Case.Rectangles;
  }
}

TEST(Job, ResultFileGetsOneWriteAtClose) {
  JobOutcome Outcome = RunWith("0\n");
  EXPECT_EQ(Outcome.ExitCode, 0);
  EXPECT_EQ(Outcome.Writes, (std::vector<std::string>{"0\r\n"}));
  EXPECT_EQ(Outcome.CountOf(HostCall::ReleaseFile), 2) << "both files are released";
}

TEST(Job, FailedWriteOutLeavesTheResultFileEmpty) {
  JobOutcome Result = RunWith("0\n", {{HostCall::WriteBytes, 1, 28}});
  EXPECT_EQ(Result.ExitCode, 28);
  EXPECT_EQ(Result.Result, "");
}

} // namespace
