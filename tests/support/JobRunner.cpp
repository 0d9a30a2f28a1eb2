#include "support/JobRunner.h"

#include <algorithm>
#include <cstring>

#include "job/Job.h"
#include "job/Tables.h"
#include "textfile/RuntimeStop.h"
#include "textfile/TextFile.h"

namespace {

constexpr const char *DatName = "Taldevon.DAT";
constexpr const char *SolName = "Taldevon.SOL";

// The report buffer as the process starts with it, taken before any test fills it in: the
// buffer is constant-initialised, so it holds its start value before any code runs.
const std::string ReportAtStart(ErrorReport, ErrorReportSize);

} // namespace

int JobOutcome::CountOf(HostCall Call) const {
  return static_cast<int>(std::count(Calls.begin(), Calls.end(), Call));
}

void ResetTextFileState() {
  TakeFailure();
  ExitStatus = 0;
  StopAddress = 0;
  std::memcpy(ErrorReport, ReportAtStart.data(), ErrorReportSize);
}

void ResetJobState() {
  ResetTextFileState();
  std::memset(&RectFile, 0, sizeof RectFile);
  PointCount = CornerIndex = 0;
  TotalArea = 0;
  std::memset(static_cast<void *>(&Area), 0, sizeof Area);
}

JobOutcome RunJobInProcess(const JobSetup &Setup) {
  FakeHost Fake;
  if (Setup.Rectangles)
    Fake.Files[DatName] = *Setup.Rectangles;
  if (Setup.OldResult)
    Fake.Files[SolName] = *Setup.OldResult;
  if (Setup.ResultOnDevice)
    Fake.Kinds[SolName] = FileKind::CharacterDevice;
  Fake.Faults = Setup.Faults;
  Fake.ReadLimit = Setup.ReadLimit;
  Fake.ReadByLine = Setup.ReadByLine;
  ResetJobState();
  JobOutcome Outcome{};
  try {
    RunJob();
    Outcome.ExitCode = -1; // unreachable: the job ends through the host
  } catch (const ProcessEnded &Ended) {
    Outcome.ExitCode = Ended.Code;
  }
  Outcome.Output = Fake.Output;
  if (auto Sol = Fake.Files.find(SolName); Sol != Fake.Files.end())
    Outcome.Result = Sol->second;
  Outcome.Rectangles = Fake.Files[DatName];
  Outcome.Writes = Fake.Writes;
  Outcome.Calls = Fake.Calls;
  return Outcome;
}
