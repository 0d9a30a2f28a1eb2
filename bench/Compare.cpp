// taldevon_compare DAT_FILE: times the textbook sweep line (the reference), the engine as the
// job runs it and, where it finishes in reasonable time, the plain cell-by-cell marking, on one
// file; checks that the areas agree. The engine is timed
// three times and the median kept. Prints one line of key=value fields ("-" where not
// measured).
// taldevon_compare --sweep-only DAT_FILE prints the reference area alone, and --sweep-time
// DAT_FILE the seconds the sweep line takes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

struct PipelineOutcome {
  std::uint32_t Area;
  double Seconds;
};

// From rectangles in memory to the area with the engine, as the job does it after reading.
PipelineOutcome RunJobEngine(const std::vector<Rectangle> &Rectangles) {
  double Start = MonotonicSeconds();
  const auto Area = static_cast<std::uint32_t>(EngineArea(Rectangles));
  return {Area, MonotonicSeconds() - Start};
}

// The plain cell-by-cell marking.
PipelineOutcome RunPlain(const std::vector<Rectangle> &Rectangles) {
  double Start = MonotonicSeconds();
  const auto Area = static_cast<std::uint32_t>(CellByCellArea(Rectangles));
  return {Area, MonotonicSeconds() - Start};
}

constexpr int Repeats = 3;

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

std::string Format(double Value, const char *Pattern = "%.4f") {
  char Text[64];
  std::snprintf(Text, sizeof Text, Pattern, Value);
  return Text;
}

} // namespace

int main(int Argc, char **Argv) {
  bool SweepOnly = Argc == 3 && std::strcmp(Argv[1], "--sweep-only") == 0;
  bool SweepTime = Argc == 3 && std::strcmp(Argv[1], "--sweep-time") == 0;
  if (Argc != 2 && !SweepOnly && !SweepTime) {
    std::fprintf(stderr, "usage: taldevon_compare [--sweep-only | --sweep-time] DAT_FILE\n");
    return 2;
  }
  try {
    std::vector<Rectangle> Rectangles = RectanglesFromFile(Argv[Argc - 1]);

    double Start = MonotonicSeconds();
    std::uint32_t SweepArea = UnionAreaModulo32(Rectangles);
    double SweepSeconds = MonotonicSeconds() - Start;
    if (SweepOnly) {
      std::printf("%u\n", SweepArea);
      return 0;
    }
    if (SweepTime) {
      std::printf("%.4f\n", SweepSeconds);
      return 0;
    }

    // A shared machine slows a try now and then: the engine is timed a few times and the
    // median kept.
    std::vector<double> Tries;
    PipelineOutcome Fast{};
    for (int Try = 0; Try < Repeats; ++Try) {
      Fast = RunJobEngine(Rectangles);
      Tries.push_back(Fast.Seconds);
      // A wrong try is reported as it is, not hidden behind a right one.
      if (Fast.Area != SweepArea)
        break;
    }
    Fast.Seconds = Median(Tries);
    const double CellTests = CellByCellTests(Rectangles);
    bool RunPlainToo = CellTests < PlainCellTestLimit;
    PipelineOutcome Plain{};
    if (RunPlainToo) {
      try {
        Plain = RunPlain(Rectangles);
      } catch (const std::length_error &) {
        // Few tests, but a grid too large to hold.
        RunPlainToo = false;
      }
    }

    std::printf("sweep_s=%s job_s=%s plain_s=%s plain/job=%s job/sweep=%s area=%u cell_tests=%s\n",
                Format(SweepSeconds).c_str(), Format(Fast.Seconds).c_str(),
                RunPlainToo ? Format(Plain.Seconds).c_str() : "-",
                RunPlainToo ? Format(Plain.Seconds / Fast.Seconds, "%.2f").c_str() : "-",
                Format(Fast.Seconds / SweepSeconds, "%.2f").c_str(), Fast.Area,
                Format(CellTests, "%.3g").c_str());

    if (Fast.Area != SweepArea || (RunPlainToo && Plain.Area != SweepArea)) {
      std::string Report = "MISMATCH in " + std::string(Argv[1]) + ": sweep " +
                           std::to_string(SweepArea) + ", engine " + std::to_string(Fast.Area) +
                           ", plain marking " + (RunPlainToo ? std::to_string(Plain.Area) : "-");
      std::printf("%s\n", Report.c_str());
      std::fprintf(stderr, "\n*** %s ***\n\n", Report.c_str());
      return 1;
    }
  } catch (const std::exception &Error) {
    std::fprintf(stderr, "taldevon_compare: %s\n", Error.what());
    return 1;
  }
  return 0;
}
