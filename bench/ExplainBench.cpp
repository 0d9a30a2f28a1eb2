// BM_Explain: taldevon-explain's whole work on a uniform file of N rectangles (default 10000),
// the file taldevon_generate writes for "uniform N 1": reading it through the job's text file
// with places kept, the warnings, the exact area and the text report.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchSupport.h"
#include "RectangleClasses.h"
#include "explain/Explain.h"
#include "platform/Host.h"

namespace {

void Explain(benchmark::State &State, const std::string &Path, std::int64_t Count,
             std::uint64_t Expected) {
  std::size_t Length = 0;
  for (auto _ : State) {
    Explanation Explained = ExplainFile(Path.c_str());
    std::string Report = TextReportOf(Path, Explained);
    Length += Report.size();
    // A fast wrong answer is no result: the area must be the sweep's over the rectangles as
    // generated, which it is only when the explainer read them all right.
    if (Explained.Stops || static_cast<std::int64_t>(Explained.Rectangles.size()) != Count ||
        static_cast<std::uint32_t>(Explained.ExactArea) != Expected) {
      State.SkipWithError("the explainer did not read the whole file or got the area wrong");
      break;
    }
  }
  benchmark::DoNotOptimize(Length);
}

} // namespace

int main(int Argc, char **Argv) {
  const ScopedHost Explainer(ExplainerServices());
  std::int64_t Count = 10000;
  int Kept = 1;
  for (int Index = 1; Index < Argc; ++Index) {
    if (std::strncmp(Argv[Index], "--rectangles=", 13) == 0)
      Count = std::strtoll(Argv[Index] + 13, nullptr, 10);
    else
      Argv[Kept++] = Argv[Index];
  }
  Argc = Kept;
  benchmark::Initialize(&Argc, Argv);
  if (benchmark::ReportUnrecognizedArguments(Argc, Argv))
    return 2;

  std::string Path;
  try {
    const char *TmpDir = std::getenv("TMPDIR");
    std::string Template =
        std::string(TmpDir && *TmpDir ? TmpDir : "/tmp") + "/taldevon-explain-XXXXXX";
    std::vector<char> Name(Template.begin(), Template.end());
    Name.push_back('\0');
    int Fd = mkstemp(Name.data());
    if (Fd < 0)
      throw std::runtime_error("mkstemp failed");
    close(Fd);
    Path = Name.data();
    std::vector<Rectangle> Rectangles = GenerateRectangles("uniform", Count, 1);
    WriteWholeFile(Path, RectangleFileText(Rectangles));
    benchmark::RegisterBenchmark("BM_Explain", Explain, Path, Count, UnionAreaModulo32(Rectangles))
        ->Unit(benchmark::kMillisecond);
  } catch (const std::exception &Error) {
    std::fprintf(stderr, "taldevon_explainbench: %s\n", Error.what());
    if (!Path.empty())
      unlink(Path.c_str());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  unlink(Path.c_str());
  return 0;
}
