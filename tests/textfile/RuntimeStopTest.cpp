// The stop report, its number and address fields, and the check that raises it.
#include <gtest/gtest.h>

#include <string>

#include "support/FakeHost.h"
#include "support/JobRunner.h"
#include "support/Report.h"
#include "textfile/RuntimeStop.h"
#include "textfile/TextFile.h"

namespace {

// How the process ended: the exit code (-1 while it did not) and what reached standard output.
struct StopOutcome {
  // -1 marks a CheckIo that returned instead of ending the process.
  std::int32_t ExitCode;
  std::string Output;
};

// Each call gets a double of its own and reset state, so Output holds this stop's report alone.
StopOutcome Stop(std::uint8_t Number, std::uintptr_t Address) {
  FakeHost Fake;
  ResetTextFileState();
  try {
    RuntimeStop(Number, Address);
  } catch (const ProcessEnded &Ended) {
    // The report reaches the host in two writes, of 30 and then 2 bytes, making the 32 bytes
    // checked below.
    EXPECT_EQ(Fake.OutputWrites, (std::vector<std::size_t>{30, 2}));
    return {Ended.Code, Fake.Output};
  }
}

StopOutcome CheckWith(std::int32_t Status) {
  FakeHost Fake;
  ResetTextFileState();
  IoStatus = Status;
  try {
    CheckIo();
  } catch (const ProcessEnded &Ended) {
    return {Ended.Code, Fake.Output};
  }
  return {-1, Fake.Output};
}

TEST(RuntimeStop, ReportHasTheNumberRightAlignedAndEightHexDigits) {
  struct StopCase {
    std::uint8_t Number;
    std::uintptr_t Address;
    const char *Digits;
  } Cases[] = {{5, 0x1A2B, "00001A2B"},
               {32, 1, "00000001"},
               {106, 0xDEADBEEF, "DEADBEEF"},
               {255, 0xF, "0000000F"},
               {0, 0x10, "00000010"},
               // Only the low eight digits fit; the rest must not spill over "at".
               {2, 0x123456789ABULL, "456789AB"}};
  for (const StopCase &Case : Cases) {
    StopOutcome Outcome = Stop(Case.Number, Case.Address);
    // The exit code is the stop number itself, as passed in.
    EXPECT_EQ(Outcome.ExitCode, Case.Number);
    EXPECT_EQ(Outcome.Output, report::Format(Case.Number, Case.Digits));
    EXPECT_EQ(Outcome.Output.size(), 32u);
  }
}

TEST(CheckIo, ReturnsWhileNothingFailed) {
  StopOutcome Outcome = CheckWith(0);
  EXPECT_EQ(Outcome.ExitCode, -1);
  EXPECT_EQ(Outcome.Output, "");
}

TEST(CheckIo, ReportsTheStatusModulo256) {
  struct StatusCase {
    std::int32_t Status;
    int Reported;
  } Cases[] = {{2, 2}, {106, 106}, {300, 44}, {256, 0}, {511, 255}, {-1, 255}};
  for (const StatusCase &Case : Cases) {
    StopOutcome Outcome = CheckWith(Case.Status);
    EXPECT_EQ(Outcome.ExitCode, Case.Reported) << "status " << Case.Status;
    ASSERT_EQ(Outcome.Output.size(), 32u);
    std::string Field = std::to_string(Case.Reported);
    // The number field is three bytes wide at offset 14, right-aligned with spaces.
    EXPECT_EQ(Outcome.Output.substr(14, 3), std::string(3 - Field.size(), ' ') + Field);
  }
}

TEST(CheckIo, AddressNamesTheCallSite) {
  // Both calls pass through the same CheckIo site inside CheckWith, so their output must match
  // byte for byte.
  StopOutcome First = CheckWith(7);
  StopOutcome Again = CheckWith(7);
  EXPECT_EQ(First.Output, Again.Output) << "one place, one address";
  FakeHost Fake;
  ResetTextFileState();
  IoStatus = 7;
  std::string Elsewhere;
  try {
    CheckIo();
  } catch (const ProcessEnded &) {
    Elsewhere = Fake.Output;
  }
  ASSERT_EQ(Elsewhere.size(), 32u);
  // The eight hexadecimal digits at offset 21 are the address field. A CheckIo written at another
  // place must give a different address.
  EXPECT_NE(Elsewhere.substr(21, 8), First.Output.substr(21, 8));
  EXPECT_NE(First.Output.substr(21, 8), "00000000");
}

} // namespace
