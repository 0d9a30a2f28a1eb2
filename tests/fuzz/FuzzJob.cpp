// The fuzz target: the whole job on arbitrary bytes as the rectangle file, through the host
// double, held to the reading rules by the reference model, to the area by the engine on the
// model's rectangles and the cell-by-cell marking, and the explainer held to what the job did.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "ReferenceModel.h"
#include "explain/Explain.h"
#include "job/Tables.h"
#include "support/JobRunner.h"
#include "support/MarkCellByCell.h"
#include "support/Report.h"
#include "support/SweepArea.h"

namespace {

const std::string OldResult = "old result\r\nfrom an earlier run\r\n";

// Larger files only repeat what small ones reach, at a cost in executions per second.
constexpr std::size_t LargestFile = std::size_t{64} * 1024;

// A message before the abort, so that a replayed corpus file says which rule it broke.
void Require(bool Holds, const char *Rule) {
  if (Holds)
    return;
  std::fprintf(stderr, "fuzz check failed: %s\n", Rule);
  std::abort();
}

bool IsReport(const std::string &Output, int Number) {
  std::optional<report::StopReport> Report = report::Parse(Output);
  return Report && Report->Number == Number;
}

JobOutcome RunOn(const std::string &Bytes, std::int32_t ReadLimit) {
  return RunJobInProcess({.Rectangles = Bytes, .OldResult = OldResult, .ReadLimit = ReadLimit});
}

void CheckAgainstModel(const JobOutcome &Run, const std::string &Bytes,
                       const reference::Expected &Want) {
  Require(Run.Rectangles == Bytes, "the rectangle file is only read");
  if (Run.ExitCode != 0) {
    Require(IsReport(Run.Output, Run.ExitCode),
            "a stop writes one 32-byte report carrying the exit code");
    Require(Run.ExitCode == reference::MalformedNumber || Run.ExitCode == reference::BeyondCapacity,
            "without host faults a stop is 106 or 201");
    Require(Run.Result == OldResult, "a stop before writing leaves the old result");
    Require(Run.ExitCode == Want.Stop, "the stop is the one the model expects");
    return;
  }
  Require(Run.Output.empty(), "a normal end writes nothing to standard output");
  Require(Want.Stop == 0, "the model expects a stop, the job ended normally");
  std::vector<Rectangle> Rectangles;
  for (const reference::Corners &Read : Want.Rectangles)
    Rectangles.push_back({Read.X1, Read.Y1, Read.X2, Read.Y2});
  Require(Run.Result == std::to_string(UnionAreaModulo32(Rectangles)) + "\r\n",
          "the result line is the union area of the model's rectangles");
  // The plain cell-by-cell marking, which shares nothing with the engine, where its grid stays
  // small.
  try {
    Require(static_cast<std::uint32_t>(CellByCellArea(Rectangles, std::uint64_t{1} << 20)) ==
                TotalArea,
            "the area is the cell-by-cell sum");
  } catch (const std::length_error &) {
  }
}

// The companion explainer reads the same bytes through the same text file: it must predict
// the job's stop, or its result, and place every diagnostic inside the file.
void CheckExplainer(const JobOutcome &Run, const std::string &Bytes, std::int32_t ReadLimit) {
  Explanation Explained;
  {
    FakeHost Fake;
    Fake.Files["Taldevon.DAT"] = Bytes;
    Fake.ReadLimit = ReadLimit;
    Explained = ExplainFile("Taldevon.DAT");
    Require(Fake.CountOf(HostCall::CreateOrReplace) == 0, "the explainer creates no file");
  }
  Require(Explained.Stops == (Run.ExitCode != 0), "the explainer predicts whether the job stops");
  // The reports show lines of whatever the file holds: they must come out whole for any bytes.
  Require(TextReportOf("f", Explained).rfind(Explained.Stops ? "stop: " : "result: ", 0) == 0,
          "the text report begins with what the job would do");
  Require(JsonReportOf("f", Explained).front() == '{', "the JSON report is an object");
  Require(PictureOf("f", Explained).find("<svg") != std::string::npos,
          "the picture is drawn for any file the job reads");
  if (Explained.Stops) {
    Require(Explained.StopNumber == Run.ExitCode, "the explainer predicts the stop's number");
  } else {
    Require(Run.Result == std::to_string(static_cast<std::uint32_t>(Explained.ExactArea)) + "\r\n",
            "the explainer's exact area, modulo 2^32, is the job's result");
  }
  for (const Diagnostic &Item : Explained.Diagnostics)
    Require(Item.At.Offset == NoPlace || Item.At.Offset <= Bytes.size(),
            "every diagnostic lies inside the file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  if (Size > LargestFile)
    return 0;
  const std::string Bytes(reinterpret_cast<const char *>(Data), Size);
  const reference::Expected Want = reference::ReadRectangleFile(Bytes);

  JobOutcome Whole = RunOn(Bytes, 1 << 30);
  CheckAgainstModel(Whole, Bytes, Want);
  // A pipe or FIFO hands the bytes over in pieces of any size; a token, a line end or the
  // Ctrl-Z cut at a read boundary must read the same.
  JobOutcome Pieces = RunOn(Bytes, static_cast<std::int32_t>(1 + Size % 127));
  CheckAgainstModel(Pieces, Bytes, Want);
  Require(Pieces.Output == Whole.Output, "the size of the reads does not change the report");
  CheckExplainer(Whole, Bytes, 1 << 30);
  CheckExplainer(Pieces, Bytes, static_cast<std::int32_t>(1 + Size % 127));
  return 0;
}
