// Every host call of a run made to fail, alone and together with a later call of the same
// statement: the report names the last failure and the check that closed the statement, the
// exit code is its number modulo 256, and the old result survives every stop before the create.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/JobRunner.h"
#include "support/Report.h"

namespace {

const char Rectangles[] = "2\n0 0 2 3\n1 1 3 3\n"; // area 6 + 4 - 2 = 8
const char OldResult[] = "4294967295\r\nfrom an earlier run\r\n";
const char NewResult[] = "8\r\n";

// Reads hand out one line each, so every read belongs to a known statement: read 1 to the
// count line, read k + 1 to the first corner of rectangle k.
JobOutcome RunWithFaults(const std::vector<HostFault> &Faults, bool ResultOnDevice = false,
                         const char *Dat = Rectangles) {
  return RunJobInProcess({.Rectangles = Dat,
                          .OldResult = OldResult,
                          .Faults = Faults,
                          .ReadByLine = true,
                          .ResultOnDevice = ResultOnDevice});
}

// The fields follow the table's columns; its padding costs nothing worth a less readable table.
struct FaultCase { // NOLINT(clang-analyzer-optin.performance.Padding)
  const char *What;
  std::vector<HostFault> Faults;
  int Number;         // reported and returned
  const char *Check;  // the check that stops the job
  const char *Result; // Taldevon.SOL afterwards
  bool ResultOnDevice = false;
  const char *Dat = Rectangles;
};

const FaultCase Cases[] = {
    {"open", {{HostCall::OpenExisting, 1, 2}}, 2, "open", OldResult},
    {"read of the count line", {{HostCall::ReadBytes, 1, 5}}, 5, "count line", OldResult},
    {"two reads of the count line",
     {{HostCall::ReadBytes, 1, 5}, {HostCall::ReadBytes, 2, 6}},
     6,
     "count line",
     OldResult},
    {"read of a corner", {{HostCall::ReadBytes, 2, 300}}, 44, "corner", OldResult},
    {"two reads of one corner",
     {{HostCall::ReadBytes, 2, 7}, {HostCall::ReadBytes, 3, 9}},
     9,
     "corner",
     OldResult},
    {"read of the last rectangle", {{HostCall::ReadBytes, 3, 512}}, 0, "corner", OldResult},
    {"reads failing from the last rectangle on",
     {{HostCall::ReadBytes, 3, 11, true}},
     11,
     "corner",
     OldResult},
    {"close of the rectangle file",
     {{HostCall::ReleaseFile, 1, 9}},
     9,
     "close for reading",
     OldResult},
    {"create", {{HostCall::CreateOrReplace, 1, 13}}, 13, "open for writing", OldResult},
    {"kind", {{HostCall::KindOfFile, 1, 0}}, 105, "open for writing", ""},
    {"kind, then the release of the unknown file",
     {{HostCall::KindOfFile, 1, 0}, {HostCall::ReleaseFile, 2, 5}},
     105,
     "open for writing",
     ""},
    {"write-out at the line end of a device",
     {{HostCall::WriteBytes, 1, 28}},
     28,
     "number and line end",
     OldResult,
     true},
    {"write-out at the close", {{HostCall::WriteBytes, 1, 28}}, 28, "close for writing", ""},
    {"write-out at the close, which then releases nothing",
     {{HostCall::WriteBytes, 1, 28}, {HostCall::ReleaseFile, 2, 5}},
     28,
     "close for writing",
     ""},
    {"release of the result file",
     {{HostCall::ReleaseFile, 2, 5}},
     5,
     "close for writing",
     NewResult},
    // A rectangle's first and second corner are two statements of one check, whichever of
    // them holds the malformed number.
    {"malformed number in a first corner", {}, 106, "corner", OldResult, false, "1\n1 z 2 2\n"},
    {"malformed number in a second corner", {}, 106, "corner", OldResult, false, "1\n1 1 2 z\n"},
};

TEST(FaultInjection, EachFailureStopsAtItsStatementsCheck) {
  std::map<std::string, std::string> AddressOfCheck;
  std::set<std::string> Addresses;
  for (const FaultCase &Case : Cases) {
    JobOutcome Got = RunWithFaults(Case.Faults, Case.ResultOnDevice, Case.Dat);
    EXPECT_EQ(Got.ExitCode, Case.Number) << Case.What;
    std::optional<report::StopReport> Report = report::Parse(Got.Output);
    ASSERT_TRUE(Report.has_value()) << Case.What << ": " << testing::PrintToString(Got.Output);
    EXPECT_EQ(Report->Number, Case.Number) << Case.What;
    const std::string &Address = Report->Address;
    // A device holds no content here; the old bytes stand for "not written to".
    if (!Case.ResultOnDevice) {
      EXPECT_EQ(Got.Result, Case.Result) << Case.What;
    }
    auto [Known, New] = AddressOfCheck.emplace(Case.Check, Address);
    EXPECT_EQ(Known->second, Address) << Case.What << ": check \"" << Case.Check << "\" moved";
    if (New) {
      EXPECT_TRUE(Addresses.insert(Address).second)
          << Case.What << ": two checks share " << Address;
    }
  }
  EXPECT_EQ(Addresses.size(), 7u) << "the job has seven checks";
}

// Each call of a clean run fails in turn with a code above 255: once, and then from that call
// on, so that a failed read is retried by every later read of its statement and every later
// call meets the same failure. Either way one report, with the code modulo 256.
TEST(FaultInjection, EveryCallOfARunFailingOnceAndFromThenOn) {
  JobOutcome Clean = RunWithFaults({});
  ASSERT_EQ(Clean.ExitCode, 0);
  ASSERT_EQ(Clean.Result, NewResult);
  std::size_t Create = 0;
  while (Create < Clean.Calls.size() && Clean.Calls[Create] != HostCall::CreateOrReplace)
    ++Create;
  ASSERT_LT(Create, Clean.Calls.size());
  for (bool Persistent : {false, true}) {
    std::map<HostCall, int> Seen;
    for (std::size_t Index = 0; Index < Clean.Calls.size(); ++Index) {
      HostCall Call = Clean.Calls[Index];
      std::int32_t Code = 256 + static_cast<std::int32_t>(Index) + 1;
      JobOutcome Got = RunWithFaults({{Call, ++Seen[Call], Code, Persistent}});
      const std::string Where =
          "call " + std::to_string(Index) + (Persistent ? ", failing from then on" : ", once");
      int Number = Call == HostCall::KindOfFile ? 105 : Code % 256;
      EXPECT_EQ(Got.ExitCode, Number) << Where;
      std::optional<report::StopReport> Report = report::Parse(Got.Output);
      EXPECT_TRUE(Report && Report->Number == Number)
          << Where << ": " << testing::PrintToString(Got.Output);
      if (Index <= Create) {
        EXPECT_EQ(Got.Result, OldResult) << Where << ": failed before the result was made";
      }
    }
  }
}

} // namespace
