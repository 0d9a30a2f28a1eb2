// Token to number: an optional sign, then decimal digits or a "$", "x", "X", "0x", "0X" prefix
// and hexadecimal digits. Pure, so that a table can test every form.
//
// The job converts every token it reads, and the first one that is not a number stops it. So the
// conversion only tells numbers from the rest, as fast as it can, and why a token is not a number
// is worked out afterwards, out of line, from the same parts.
#include "textfile/TextFile.h"

#include "common/Compiler.h"

namespace {

// A token taken apart: the sign, then the prefix if there is one, then the digits.
struct TokenParts {
  const char *Prefix; // just after the sign, or the token's start if it has none
  const char *Digits; // just after the prefix, or Prefix if it has none
  bool Negative;
  bool Hexadecimal;
};

TokenParts Split(const char *Token, const char *End) {
  TokenParts Parts = {Token, Token, false, false};
  if (Parts.Prefix != End && (*Parts.Prefix == '-' || *Parts.Prefix == '+')) {
    Parts.Negative = *Parts.Prefix == '-';
    ++Parts.Prefix;
  }
  Parts.Digits = Parts.Prefix;
  if (Parts.Prefix == End)
    return Parts;
  if (*Parts.Prefix == '$' || *Parts.Prefix == 'x' || *Parts.Prefix == 'X') {
    Parts.Hexadecimal = true;
    Parts.Digits = Parts.Prefix + 1;
  } else if (*Parts.Prefix == '0' && Parts.Prefix + 1 != End &&
             (Parts.Prefix[1] == 'x' || Parts.Prefix[1] == 'X')) {
    Parts.Hexadecimal = true;
    Parts.Digits = Parts.Prefix + 2;
  }
  return Parts;
}

bool IsDecimalDigit(char Byte) { return Byte >= '0' && Byte <= '9'; }

int HexDigit(char Byte) {
  if (IsDecimalDigit(Byte))
    return Byte - '0';
  if (Byte >= 'a' && Byte <= 'f')
    return Byte - 'a' + 10;
  if (Byte >= 'A' && Byte <= 'F')
    return Byte - 'A' + 10;
  return -1;
}

// All the job needs of a token.
struct Number {
  std::int32_t Value;
  bool Valid;
};

constexpr Number NotANumber = {0, false};

// Negation of a two's-complement value, modulo 2^32 as the file format defines it.
std::int32_t Signed(std::uint32_t Accumulator, bool Negative) {
  return static_cast<std::int32_t>(Negative ? 0u - Accumulator : Accumulator);
}

Number DecimalNumber(const char *Digits, const char *End, bool Negative) {
  if (Digits == End)
    return NotANumber;
  std::uint32_t Accumulator = 0;
  for (; Digits != End; ++Digits) {
    // At most 214748364 before a digit keeps the accumulator inside 32 bits: 2147483649 at most.
    if (!IsDecimalDigit(*Digits) || Accumulator > 214748364u)
      return NotANumber;
    Accumulator = Accumulator * 10 + static_cast<std::uint32_t>(*Digits - '0');
  }
  if (Accumulator > (Negative ? 2147483648u : 2147483647u))
    return NotANumber;
  return {Signed(Accumulator, Negative), true};
}

Number HexadecimalNumber(const char *Digits, const char *End, bool Negative) {
  if (Digits == End)
    return NotANumber;
  std::uint32_t Accumulator = 0;
  for (; Digits != End; ++Digits) {
    int Digit = HexDigit(*Digits);
    // Only the top digit position must be free: then the digit fits in 32 bits.
    if (Digit < 0 || Accumulator > 0x0FFFFFFFu)
      return NotANumber;
    Accumulator = Accumulator * 16 + static_cast<std::uint32_t>(Digit);
  }
  return {Signed(Accumulator, Negative), true};
}

ConvertedToken Rejected(TokenFault Fault, std::int32_t FaultAt, bool Hexadecimal) {
  return {0, false, Hexadecimal, Fault, FaultAt};
}

// For a token the conversion has rejected. The conversion stops at the first byte it cannot
// take, which may be a digit too many; the reason looks at every byte, so that a byte that is
// not a digit is named first, and a token of digits alone was rejected for its size.
TALDEVON_NOINLINE ConvertedToken WhyNotANumber(const char *Token, const char *End,
                                               TokenParts Parts) {
  if (Parts.Digits == End) {
    if (Parts.Hexadecimal)
      return Rejected(TokenFault::PrefixOnly, static_cast<std::int32_t>(Parts.Prefix - Token),
                      true);
    return Rejected(Parts.Prefix == Token ? TokenFault::Empty : TokenFault::SignOnly, 0, false);
  }
  for (const char *Byte = Parts.Digits; Byte != End; ++Byte)
    if (Parts.Hexadecimal ? HexDigit(*Byte) < 0 : !IsDecimalDigit(*Byte))
      return Rejected(TokenFault::BadByte, static_cast<std::int32_t>(Byte - Token),
                      Parts.Hexadecimal);
  return Rejected(Parts.Hexadecimal ? TokenFault::TooManyHexDigits : TokenFault::OutOfRange, 0,
                  Parts.Hexadecimal);
}

} // namespace

ConvertedToken ConvertToken(const char *Token, std::int32_t Length) {
  const char *End = Token + Length;
  TokenParts Parts = Split(Token, End);
  Number Converted = Parts.Hexadecimal ? HexadecimalNumber(Parts.Digits, End, Parts.Negative)
                                       : DecimalNumber(Parts.Digits, End, Parts.Negative);
  if (!Converted.Valid)
    return WhyNotANumber(Token, End, Parts);
  return {Converted.Value, true, Parts.Hexadecimal, TokenFault::None, 0};
}
