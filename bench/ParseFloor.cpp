// taldevon_parsefloor: run where Taldevon.DAT is, as the job is. The read floor's reads, and
// every number of the file turned into its value by a tight scanner that checks nothing
// (FloorReading.h): the least any job must spend to have the rectangles as numbers. Prints the
// sum of the numbers modulo 2^32.
#include <cstdint>

#include "FloorReading.h"

int main() {
  std::uint32_t Sum = 0;
  NumberScanner Scanner;
  const auto Add = [&Sum](std::uint32_t Value) { Sum += Value; };
  const bool Read =
      ReadPieces([&](const unsigned char *Bytes, int Length) { Scanner.Scan(Bytes, Length, Add); });
  if (!Read)
    return FloorFailed("taldevon_parsefloor: cannot read Taldevon.DAT\n");
  Scanner.Finish(Add);
  if (!WriteFloorResult(Sum))
    return FloorFailed("taldevon_parsefloor: cannot write the result\n");
  return 0;
}
