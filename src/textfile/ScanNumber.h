// The job's way through a number: the token's end found and its value worked out in the same
// pass over the bytes, for the forms a rectangle file is made of. Every other token, and every
// one that is not a number, is left to ConvertToken, which alone says why a token is rejected.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "textfile/TextFile.h"

// The bytes a scan may look at from the token's start: a sign, ten decimal digits and the
// separator after them, or a sign, "0x", eight hexadecimal digits and the separator.
constexpr std::int32_t ScanReach = 12;

// A number the scan took: Length bytes of token, then a separator. Length 0 when it did not
// take the token, which says nothing of whether the token is a number.
struct ScannedNumber {
  std::int32_t Value;
  std::int32_t Length;
};

// The value of each byte as a hexadecimal digit, NotAHexDigit where it is none.
constexpr std::uint8_t NotAHexDigit = 16;
inline constexpr std::array<std::uint8_t, 256> HexDigitValues = [] {
  std::array<std::uint8_t, 256> Values{};
  for (std::uint8_t &Value : Values)
    Value = NotAHexDigit;
  for (int Digit = 0; Digit < 10; ++Digit)
    Values['0' + Digit] = static_cast<std::uint8_t>(Digit);
  for (int Digit = 0; Digit < 6; ++Digit) {
    Values['a' + Digit] = static_cast<std::uint8_t>(10 + Digit);
    Values['A' + Digit] = static_cast<std::uint8_t>(10 + Digit);
  }
  return Values;
}();

// The eight bytes from Bytes as one word, the first in the lowest byte on every host.
inline std::uint64_t EightBytes(const std::uint8_t *Bytes) {
  std::uint64_t Word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&Word, Bytes, sizeof Word);
  } else {
    for (int Index = 7; Index >= 0; --Index)
      Word = Word << 8 | Bytes[Index];
  }
  return Word;
}

// A byte of 0x80 where Word has a byte that is not a decimal digit. A carry out of a byte of
// 0xFA and up may mark the bytes after it wrongly, but never one before it: only the first
// marked byte is to be trusted.
inline std::uint64_t NotDigits(std::uint64_t Word) {
  constexpr std::uint64_t High = 0xF0F0F0F0F0F0F0F0u;
  // A digit's high half is 3 both as it is and with 6 added to it.
  const std::uint64_t Halves = (Word & High) | (((Word + 0x0606060606060606u) & High) >> 4);
  return Halves ^ 0x3333333333333333u;
}

// The value of the eight decimal digits in Word, the first in the lowest byte; a byte of zero
// counts as a leading zero. Neighbours are joined pairwise: into tens, then hundreds, then
// ten-thousands, each step one multiplication for all pairs at once.
inline std::uint64_t EightDigitsValue(std::uint64_t Word) {
  Word = (Word & 0x0F0F0F0F0F0F0F0Fu) * (10 << 8 | 1) >> 8;
  Word = (Word & 0x00FF00FF00FF00FFu) * (100 << 16 | 1) >> 16;
  return (Word & 0x0000FFFF0000FFFFu) * (std::uint64_t{10000} << 32 | 1) >> 32;
}

// Takes a token of an optional sign and then either one to ten decimal digits, or a "$", "x",
// "X", "0x" or "0X" prefix and one to eight hexadecimal digits, when it is a number. More digits
// than that, leading zeros included, and any other byte leave the token to ConvertToken.
//
// Token points at a token's first byte, with ScanReach bytes to read there; the scan looks at
// the bytes after the token's end as well, where eight at once are quicker than one by one.
inline ScannedNumber ScanNumber(const std::uint8_t *Token) {
  const std::uint8_t *Byte = Token;
  const bool Negative = *Byte == '-';
  if (Negative || *Byte == '+')
    ++Byte;
  std::uint64_t Magnitude = 0;
  const std::uint32_t First = *Byte - static_cast<std::uint32_t>('0');
  // "0x" opens a hexadecimal number, while any other leading zero is a decimal digit.
  const bool ZeroX = First == 0 && (Byte[1] | 0x20) == 'x';
  if (First <= 9 && !ZeroX) {
    const std::uint64_t Word = EightBytes(Byte);
    const std::uint64_t Others = NotDigits(Word);
    if (Others != 0) {
      // The first byte is a digit, so one to seven of them lead.
      const int Digits = std::countr_zero(Others) / 8;
      Magnitude = EightDigitsValue(Word << (64 - 8 * Digits));
      Byte += Digits;
    } else {
      Magnitude = EightDigitsValue(Word);
      Byte += 8;
      // Ten digits cannot wrap 64 bits, so range is judged once, after the last.
      for (std::int32_t Count = 0; Count < 2; ++Count) {
        const std::uint32_t Digit = *Byte - static_cast<std::uint32_t>('0');
        if (Digit > 9)
          break;
        Magnitude = Magnitude * 10 + Digit;
        ++Byte;
      }
    }
    if (!IsSeparator(*Byte) || Magnitude > (Negative ? 2147483648u : 2147483647u))
      return {0, 0};
  } else {
    if (ZeroX)
      Byte += 2;
    else if (*Byte == '$' || (*Byte | 0x20) == 'x')
      ++Byte;
    else
      return {0, 0};
    const std::uint8_t *Digits = Byte;
    // Eight digits fill 32 bits: every value of them is a number.
    for (std::int32_t Count = 0; Count < 8; ++Count) {
      const std::uint32_t Digit = HexDigitValues[*Byte];
      if (Digit == NotAHexDigit)
        break;
      Magnitude = Magnitude * 16 + Digit;
      ++Byte;
    }
    if (Byte == Digits || !IsSeparator(*Byte))
      return {0, 0};
  }
  // Negation modulo 2^32, as ConvertToken's.
  const auto Bits = static_cast<std::uint32_t>(Magnitude);
  return {static_cast<std::int32_t>(Negative ? 0u - Bits : Bits),
          static_cast<std::int32_t>(Byte - Token)};
}
