// The tokens every conversion is tried on: a table of each form with what it reads as, and
// random tokens of the bytes numbers are made of. ConvertToken is held to the table, and the
// job's scan to ConvertToken on both.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "textfile/TextFile.h"

namespace samples {

using enum TokenFault;

struct TokenCase {
  const char *Token;
  std::int32_t Value;
  bool Valid;
  bool Hexadecimal;
  TokenFault Fault;
  std::int32_t FaultAt;
};

inline const TokenCase TokenCases[] = {
    {"", 0, false, false, Empty, 0},
    {"0", 0, true, false, None, 0},
    {"00", 0, true, false, None, 0},
    {"+5", 5, true, false, None, 0},
    {"007", 7, true, false, None, 0},
    {"010", 10, true, false, None, 0}, // a leading zero does not make it octal
    {"-0", 0, true, false, None, 0},
    {"-12", -12, true, false, None, 0},
    {"2147483647", 2147483647, true, false, None, 0},
    {"-2147483648", -2147483647 - 1, true, false, None, 0},
    {"00000000000000000000002147483647", 2147483647, true, false, None, 0},
    {"2147483648", 0, false, false, OutOfRange, 0},
    {"-2147483649", 0, false, false, OutOfRange, 0},
    {"4294967296", 0, false, false, OutOfRange, 0},
    {"99999999999", 0, false, false, OutOfRange, 0},
    // Rejected by its size before the bad byte is reached, yet the bad byte is the reason.
    {"99999999999x", 0, false, false, BadByte, 11},
    {"2147483648.5", 0, false, false, BadByte, 10},
    {"$1F", 31, true, true, None, 0},
    {"x1F", 31, true, true, None, 0},
    {"X1f", 31, true, true, None, 0},
    {"0x1F", 31, true, true, None, 0},
    {"0X1f", 31, true, true, None, 0},
    {"-0x10", -16, true, true, None, 0},
    {"+$a", 10, true, true, None, 0},
    {"-$1", -1, true, true, None, 0},
    {"$7FFFFFFF", 2147483647, true, true, None, 0},
    {"$FFFFFFFF", -1, true, true, None, 0},
    {"$80000000", -2147483647 - 1, true, true, None, 0},
    {"-$80000000", -2147483647 - 1, true, true, None, 0},
    {"-$FFFFFFFF", 1, true, true, None, 0},
    {"$000000001", 1, true, true, None, 0},
    {"$00000000FFFFFFFF", -1, true, true, None, 0}, // leading zeros do not count against the eight
    {"$100000000", 0, false, true, TooManyHexDigits, 0},
    {"$123456789", 0, false, true, TooManyHexDigits, 0},
    {"-0x123456789", 0, false, true, TooManyHexDigits, 0},
    {"$123456789G", 0, false, true, BadByte, 10},
    {"1.5", 0, false, false, BadByte, 1},
    {"1e3", 0, false, false, BadByte, 1},
    {"1,2", 0, false, false, BadByte, 1},
    {"1,5", 0, false, false, BadByte, 1},
    {"5abc", 0, false, false, BadByte, 1},
    {"5-", 0, false, false, BadByte, 1},
    {"5\xE9", 0, false, false, BadByte, 1},
    {"--5", 0, false, false, BadByte, 1},
    {"+-5", 0, false, false, BadByte, 1},
    {"-+5", 0, false, false, BadByte, 1},
    {"-", 0, false, false, SignOnly, 0},
    {"+", 0, false, false, SignOnly, 0},
    {"$", 0, false, true, PrefixOnly, 0},
    {"x", 0, false, true, PrefixOnly, 0},
    {"0x", 0, false, true, PrefixOnly, 0},
    {"-0x", 0, false, true, PrefixOnly, 1},
    {"+$", 0, false, true, PrefixOnly, 1},
    {"$-5", 0, false, true, BadByte, 1},
    {"0x-5", 0, false, true, BadByte, 2},
    {"0x$5", 0, false, true, BadByte, 2},
    {"0x0x5", 0, false, true, BadByte, 3},
    {"$1G", 0, false, true, BadByte, 2},
    {"0b101", 0, false, false, BadByte, 1},
    {"\xEF\xBB\xBF"
     "5",
     0, false, false, BadByte, 0}, // a byte-order mark belongs to the token
    {"\x80", 0, false, false, BadByte, 0},
};

// A token of any bytes that make numbers, prefixes and signs, and some that never belong, in
// every place; a sign, a prefix and digits of the base; or a number near the 32-bit limits.
inline std::string RandomToken(std::mt19937 &Random) {
  const std::string Bytes = "0000123456789999aAfFgxX$$--++.,\xE9\x80";
  const char *const Signs[] = {"", "", "-", "+"};
  const char *const Prefixes[] = {"", "", "$", "x", "X", "0x", "0X"};
  auto Below = [&Random](std::size_t Bound) {
    return std::uniform_int_distribution<std::size_t>(0, Bound - 1)(Random);
  };
  std::string Token;
  switch (Below(3)) {
  case 0:
    for (std::size_t Count = Below(Below(2) ? 13 : MaxTokenLength + 1); Count > 0; --Count)
      Token += Bytes[Below(Bytes.size())];
    return Token;
  case 1: {
    Token = std::string(Signs[Below(4)]) + Prefixes[Below(7)];
    const char *Alphabet =
        Token.find_first_of("$xX") == std::string::npos ? "0123456789" : "0123456789abcdefABCDEF";
    for (std::size_t Count = Below(13); Count > 0; --Count)
      Token += Alphabet[Below(std::strlen(Alphabet))];
    return Token;
  }
  default: {
    const std::int64_t Value = std::uniform_int_distribution<std::int64_t>(
        -(std::int64_t{1} << 33), std::int64_t{1} << 33)(Random);
    if (Below(2))
      return std::to_string(Value);
    char Hex[24];
    std::snprintf(Hex, sizeof Hex, "%s$%llX", Value < 0 ? "-" : "",
                  static_cast<unsigned long long>(Value < 0 ? -Value : Value));
    return Hex;
  }
  }
}

} // namespace samples
