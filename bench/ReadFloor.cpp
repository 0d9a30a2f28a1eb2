// taldevon_readfloor: run where Taldevon.DAT is, as the job is. Reads the file as the job does,
// 128 bytes a read(2), and sums its bytes, so that the cost of starting a process and of every
// read the job must make is measured apart from anything the job does with the bytes. The sum
// goes out as a result would (FloorReading.h), so that no byte's reading can be optimised away.
#include <cstdint>

#include "FloorReading.h"

int main() {
  std::uint32_t Sum = 0;
  const bool Read = ReadPieces([&Sum](const unsigned char *Bytes, int Length) {
    for (int Index = 0; Index < Length; ++Index)
      Sum += Bytes[Index];
  });
  if (!Read)
    return FloorFailed("taldevon_readfloor: cannot read Taldevon.DAT\n");
  if (!WriteFloorResult(Sum))
    return FloorFailed("taldevon_readfloor: cannot write the result\n");
  return 0;
}
