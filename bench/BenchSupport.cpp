/*
 * Writes a whole string to a file, truncating it first, and reads the monotonic clock as
 * fractional seconds.
 */
#include "BenchSupport.h"

#include <ctime>
#include <fstream>
#include <stdexcept>

void WriteWholeFile(const std::string &Path, const std::string &Text) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out << Text;
  Out.close();
  // The stream is checked after close, so a failure while flushing on close is reported too.
  if (!Out)
    throw std::runtime_error("cannot write " + Path);
}

double MonotonicSeconds() {
  timespec Now;
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}
