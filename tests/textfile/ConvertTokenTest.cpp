#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "textfile/TextFile.h"

namespace {

using enum TokenFault;

struct TokenCase {
  const char *Token;
  std::int32_t Value;
  bool Valid;
  bool Hexadecimal;
  TokenFault Fault;
  std::int32_t FaultAt;
};

const TokenCase TokenCases[] = {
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

// Every field in one line, so that a mismatch shows both sides whole.
std::string Described(const ConvertedToken &Got) {
  static const char *const FaultNames[] = {"None",    "Empty",      "SignOnly",        "PrefixOnly",
                                           "BadByte", "OutOfRange", "TooManyHexDigits"};
  return std::string(Got.Valid ? "valid " : "invalid ") + std::to_string(Got.Value) +
         (Got.Hexadecimal ? " hexadecimal " : " decimal ") +
         FaultNames[static_cast<std::size_t>(Got.Fault)] + " at " + std::to_string(Got.FaultAt);
}

std::string Converted(const std::string &Token) {
  return Described(ConvertToken(Token.data(), static_cast<std::int32_t>(Token.size())));
}

TEST(ConvertToken, EveryFormReadsAsDocumented) {
  for (const TokenCase &Case : TokenCases) {
    ConvertedToken Expected = {Case.Value, Case.Valid, Case.Hexadecimal, Case.Fault, Case.FaultAt};
    EXPECT_EQ(Converted(Case.Token), Described(Expected)) << "token \"" << Case.Token << "\"";
  }
}

TEST(ConvertToken, EmptyTokenIsInvalid) {
  ConvertedToken Got = ConvertToken("", 0);
  EXPECT_FALSE(Got.Valid);
  EXPECT_EQ(Got.Fault, Empty);
}

TEST(ConvertToken, DecimalRoundTripOverTheWholeRange) {
  // A strided sweep: every printed 32-bit value must read back as itself, in decimal and hex.
  for (std::int64_t Value = -2147483648LL; Value <= 2147483647LL;
       Value += std::int64_t{65537} * 3) {
    std::string Decimal = std::to_string(Value);
    ConvertedToken Got = ConvertToken(Decimal.c_str(), static_cast<std::int32_t>(Decimal.size()));
    ASSERT_TRUE(Got.Valid) << Decimal;
    ASSERT_EQ(Got.Value, Value) << Decimal;
    char Hex[16];
    std::snprintf(Hex, sizeof Hex, "$%X", static_cast<unsigned>(static_cast<std::uint32_t>(Value)));
    Got = ConvertToken(Hex, static_cast<std::int32_t>(std::strlen(Hex)));
    ASSERT_TRUE(Got.Valid) << Hex;
    ASSERT_EQ(Got.Value, Value) << Hex;
  }
}

// The rules written out plainly, with no care for speed: the whole token is looked at before
// anything is decided, where the conversion stops at the first byte it can.
ConvertedToken Reference(const std::string &Token) {
  if (Token.empty())
    return {0, false, false, Empty, 0};
  const bool Negative = Token[0] == '-';
  const std::size_t Start = Negative || Token[0] == '+' ? 1 : 0;
  if (Start == Token.size())
    return {0, false, false, SignOnly, 0};
  std::size_t Digits = Start;
  if (Token.compare(Start, 2, "0x") == 0 || Token.compare(Start, 2, "0X") == 0)
    Digits = Start + 2;
  else if (Token[Start] == '$' || Token[Start] == 'x' || Token[Start] == 'X')
    Digits = Start + 1;
  const bool Hexadecimal = Digits != Start;
  const auto At = [](std::size_t Index) { return static_cast<std::int32_t>(Index); };
  if (Digits == Token.size())
    return {0, false, Hexadecimal, PrefixOnly, At(Start)};
  const char *Alphabet = Hexadecimal ? "0123456789abcdefABCDEF" : "0123456789";
  if (std::size_t Bad = Token.find_first_not_of(Alphabet, Digits); Bad != std::string::npos)
    return {0, false, Hexadecimal, BadByte, At(Bad)};
  const std::size_t First = Token.find_first_not_of('0', Digits);
  const std::size_t Significant = First == std::string::npos ? 0 : Token.size() - First;
  if (Significant > (Hexadecimal ? 8u : 10u))
    return {0, false, Hexadecimal, Hexadecimal ? TooManyHexDigits : OutOfRange, 0};
  const unsigned long long Magnitude =
      Significant == 0 ? 0 : std::stoull(Token.substr(First), nullptr, Hexadecimal ? 16 : 10);
  if (!Hexadecimal && Magnitude > (Negative ? 2147483648u : 2147483647u))
    return {0, false, false, OutOfRange, 0};
  const auto Bits = static_cast<std::uint32_t>(Magnitude);
  return {static_cast<std::int32_t>(Negative ? 0u - Bits : Bits), true, Hexadecimal, None, 0};
}

// A token of any bytes that make numbers, prefixes and signs, and some that never belong, in
// every place; a sign, a prefix and digits of the base; or a number near the 32-bit limits.
std::string RandomToken(std::mt19937 &Random) {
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

TEST(ConvertToken, RandomTokensConvertAsTheRulesSay) {
  std::mt19937 Random(20240611);
  for (int Round = 0; Round < 200000; ++Round) {
    const std::string Token = RandomToken(Random);
    ASSERT_EQ(Converted(Token), Described(Reference(Token))) << "token \"" << Token << "\"";
  }
}

TEST(ConvertToken, TableAgreesWithTheRules) {
  for (const TokenCase &Case : TokenCases)
    EXPECT_EQ(Converted(Case.Token), Described(Reference(Case.Token)))
        << "token \"" << Case.Token << "\"";
}

} // namespace
