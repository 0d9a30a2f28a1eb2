#include "BenchSupport.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <stdexcept>

void WriteWholeFile(const std::string &Path, const std::string &Text) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out << Text;
  Out.close();
  if (!Out)
    throw std::runtime_error("cannot write " + Path);
}

std::uint32_t RunEngine(const std::vector<Rectangle> &Rectangles) {
  const PreparedSpans Prepared = PrepareSpans(Rectangles);
  SumStorage Storage;
  return SumCoveredCells(*Prepared.Spans, Prepared.Count, Prepared.Lists(), *Storage.Schedule,
                         *Storage.Covered);
}

double PlainCellTests(const PreparedSpans &Prepared) {
  double Tests = 0;
  for (std::int32_t Rectangle = 1; Rectangle <= Prepared.Count; ++Rectangle) {
    const CellSpan &S = (*Prepared.Spans)[Rectangle];
    Tests += static_cast<double>(std::max(S.HighX - S.LowX, 0)) *
             static_cast<double>(std::max(S.HighY - S.LowY, 0));
  }
  return Tests;
}

double MonotonicSeconds() {
  timespec Now;
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}
