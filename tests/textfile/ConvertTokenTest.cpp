/*
 * Tests ConvertToken, which reads one token of bytes as a 32-bit number, in four ways. It is
 * checked against the shared table of forms, and by a strided round trip through decimal and
 * hexadecimal over the whole 32-bit range. It is also checked on random tokens against Reference,
 * a plain restatement of the rules, and Reference is held to the same table. Every result is
 * compared as the one-line string from Described, so a mismatch shows all fields of both sides.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "textfile/TextFile.h"
#include "textfile/TokenSamples.h"

namespace {

using enum TokenFault;
using samples::RandomToken;
using samples::TokenCase;
using samples::TokenCases;

// Every field in one line, so that a mismatch shows both sides whole.
std::string Described(const ConvertedToken &Got) {
  // Indexed by the fault's numeric value, so these names must stay in the order of TokenFault's
  // enumerators and gain a name with each new one.
  static const char *const FaultNames[] = {"None",    "Empty",      "SignOnly",        "PrefixOnly",
                                           "BadByte", "OutOfRange", "TooManyHexDigits"};
  return std::string(Got.Valid ? "valid " : "invalid ") + std::to_string(Got.Value) +
         (Got.Hexadecimal ? " hexadecimal " : " decimal ") +
         FaultNames[static_cast<std::size_t>(Got.Fault)] + " at " + std::to_string(Got.FaultAt);
}

// The length is passed explicitly, so the token needs no terminator and an embedded zero byte
// counts as part of it.
std::string Converted(const std::string &Token) {
  return Described(ConvertToken(Token.data(), static_cast<std::int32_t>(Token.size())));
}

TEST(ConvertToken, EveryFormReadsAsDocumented) {
  for (const TokenCase &Case : TokenCases) {
    // The braces follow ConvertedToken's field order: value, validity, base, fault, fault
    // position.
    ConvertedToken Expected = {Case.Value, Case.Valid, Case.Hexadecimal, Case.Fault, Case.FaultAt};
    EXPECT_EQ(Converted(Case.Token), Described(Expected)) << "token \"" << Case.Token << "\"";
  }
}

TEST(ConvertToken, EmptyTokenIsInvalid) {
  ConvertedToken Got = ConvertToken("", 0);
  EXPECT_FALSE(Got.Valid);
  EXPECT_EQ(Got.Fault, Empty);
}

// Value is 64-bit so the loop can pass 2147483647 without overflowing. The stride of 196611 gives
// about 21846 values.
TEST(ConvertToken, DecimalRoundTripOverTheWholeRange) {
  // A strided sweep: every printed 32-bit value must read back as itself, in decimal and hex.
  for (std::int64_t Value = -2147483648LL; Value <= 2147483647LL;
       Value += std::int64_t{65537} * 3) {
    std::string Decimal = std::to_string(Value);
    ConvertedToken Got = ConvertToken(Decimal.c_str(), static_cast<std::int32_t>(Decimal.size()));
    ASSERT_TRUE(Got.Valid) << Decimal;
    ASSERT_EQ(Got.Value, Value) << Decimal;
    char Hex[16];
    // This prints the two's-complement bits, so -1 becomes "$FFFFFFFF", and it must read back as
    // -1 because hexadecimal wraps to the signed value.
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
  // Only one leading sign is taken, so in "--5" the second sign is left to fail as BadByte at 1.
  const std::size_t Start = Negative || Token[0] == '+' ? 1 : 0;
  if (Start == Token.size())
    return {0, false, false, SignOnly, 0};
  std::size_t Digits = Start;
  // With one byte left, compare sees "0" against "0x" and fails, so a lone "0" stays decimal.
  if (Token.compare(Start, 2, "0x") == 0 || Token.compare(Start, 2, "0X") == 0)
    Digits = Start + 2;
  else if (Token[Start] == '$' || Token[Start] == 'x' || Token[Start] == 'X')
    Digits = Start + 1;
  const bool Hexadecimal = Digits != Start;
  const auto At = [](std::size_t Index) { return static_cast<std::int32_t>(Index); };
  // The fault is placed after the sign, so "-0x" reports PrefixOnly at 1.
  if (Digits == Token.size())
    return {0, false, Hexadecimal, PrefixOnly, At(Start)};
  const char *Alphabet = Hexadecimal ? "0123456789abcdefABCDEF" : "0123456789";
  // Bad bytes are looked for before the size, so "99999999999x" gives BadByte at 11 rather than
  // OutOfRange.
  if (std::size_t Bad = Token.find_first_not_of(Alphabet, Digits); Bad != std::string::npos)
    return {0, false, Hexadecimal, BadByte, At(Bad)};
  // Leading zeros are skipped, so "$00000000FFFFFFFF" has 8 significant digits and passes.
  const std::size_t First = Token.find_first_not_of('0', Digits);
  const std::size_t Significant = First == std::string::npos ? 0 : Token.size() - First;
  // This size cap also keeps stoull below its own overflow.
  if (Significant > (Hexadecimal ? 8u : 10u))
    return {0, false, Hexadecimal, Hexadecimal ? TooManyHexDigits : OutOfRange, 0};
  const unsigned long long Magnitude =
      Significant == 0 ? 0 : std::stoull(Token.substr(First), nullptr, Hexadecimal ? 16 : 10);
  // The limit is asymmetric: "2147483648" fails, but with a minus sign it is the lowest value.
  // Hexadecimal is bounded only by its digit count.
  if (!Hexadecimal && Magnitude > (Negative ? 2147483648u : 2147483647u))
    return {0, false, false, OutOfRange, 0};
  const auto Bits = static_cast<std::uint32_t>(Magnitude);
  // Negating in unsigned wraps, so "-$80000000" gives INT32_MIN and "-$FFFFFFFF" gives 1.
  return {static_cast<std::int32_t>(Negative ? 0u - Bits : Bits), true, Hexadecimal, None, 0};
}

TEST(ConvertToken, RandomTokensConvertAsTheRulesSay) {
  // A fixed seed keeps any failing token reproducible.
  std::mt19937 Random(20240611);
  for (int Round = 0; Round < 200000; ++Round) {
    const std::string Token = RandomToken(Random);
    ASSERT_EQ(Converted(Token), Described(Reference(Token))) << "token \"" << Token << "\"";
  }
}

// This holds the random test's oracle to the same table that ConvertToken is held to.
TEST(ConvertToken, TableAgreesWithTheRules) {
  for (const TokenCase &Case : TokenCases)
    EXPECT_EQ(Converted(Case.Token), Described(Reference(Case.Token)))
        << "token \"" << Case.Token << "\"";
}

} // namespace
