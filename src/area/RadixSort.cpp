#include "area/RadixSort.h"

#include <cassert>
#include <cstring>
#include <utility>

namespace {

constexpr int DigitShift(int Digit) {
  int Shift = 0;
  for (int Lower = 0; Lower < Digit; ++Lower)
    Shift += DigitBits[Lower];
  return Shift;
}

static_assert(DigitShift(DigitCount) == 32, "the digits cover the coordinate's 32 bits");

// The sign bit flipped maps -2^31..2^31-1 onto 0..2^32-1 in the same order.
constexpr std::uint32_t OrderedKey(std::int32_t Value) {
  return static_cast<std::uint32_t>(Value) ^ 0x80000000U;
}

constexpr std::uint32_t DigitOf(std::uint32_t Key, int Digit) {
  return (Key >> DigitShift(Digit)) & ((1U << DigitBits[Digit]) - 1);
}

} // namespace

void SortSlotsByValue(const std::int32_t *Values, std::int32_t Count, std::uint16_t *Order,
                      std::uint16_t *Scratch) {
  assert(0 <= Count && Count <= MaxPoints);
  // Every digit's counts in one pass over the values; 16 bits hold them, as there are at most
  // MaxPoints values, and halve what the stack holds.
  static_assert(MaxPoints <= UINT16_MAX, "a count fits 16 bits");
  std::uint16_t Counts[DigitCount][MaxDigitValues] = {};
  for (std::int32_t Slot = 0; Slot < Count; ++Slot) {
    Order[Slot] = static_cast<std::uint16_t>(Slot);
    const std::uint32_t Key = OrderedKey(Values[Slot]);
    for (int Digit = 0; Digit < DigitCount; ++Digit)
      ++Counts[Digit][DigitOf(Key, Digit)];
  }
  if (Count < 2)
    return;
  std::uint16_t *From = Order;
  std::uint16_t *To = Scratch;
  for (int Digit = 0; Digit < DigitCount; ++Digit) {
    std::uint16_t *Bucket = Counts[Digit];
    // Coordinates close together share their high digits: a digit that every value has alike
    // would only copy the slots in the same order.
    if (Bucket[DigitOf(OrderedKey(Values[0]), Digit)] == Count)
      continue;
    std::uint16_t Start = 0;
    for (std::int32_t Value = 0; Value < (1 << DigitBits[Digit]); ++Value) {
      const std::uint16_t Here = Bucket[Value];
      Bucket[Value] = Start;
      Start = static_cast<std::uint16_t>(Start + Here);
    }
    for (std::int32_t Index = 0; Index < Count; ++Index) {
      const std::uint16_t Slot = From[Index];
      To[Bucket[DigitOf(OrderedKey(Values[Slot]), Digit)]++] = Slot;
    }
    std::swap(From, To);
  }
  if (From != Order)
    std::memcpy(Order, From, sizeof(std::uint16_t) * static_cast<std::size_t>(Count));
}
