// The job's one-pass scan against ConvertToken: a token the scan takes is a number that
// ConvertToken reads as the same value, ending where the token ends; and no number of the forms
// the scan is for is left to the slow way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "textfile/ScanNumber.h"
#include "textfile/TextFile.h"
#include "textfile/TokenSamples.h"

namespace {

// The forms the scan is for, written out plainly: a sign, then one to ten decimal digits, or a
// prefix and one to eight hexadecimal digits.
bool OfTheScannedForms(std::string_view Token) {
  const std::size_t Start = Token.starts_with('-') || Token.starts_with('+') ? 1 : 0;
  std::size_t Digits = Start;
  if (Token.substr(Start).starts_with("0x") || Token.substr(Start).starts_with("0X"))
    Digits += 2;
  else if (Start < Token.size() && std::string_view("$xX").find(Token[Start]) != Token.npos)
    Digits += 1;
  if (Digits > Token.size())
    return false;
  const bool Hexadecimal = Digits != Start;
  const std::size_t Count = Token.size() - Digits;
  const std::string_view Alphabet = Hexadecimal ? "0123456789abcdefABCDEF" : "0123456789";
  return Count >= 1 && Count <= (Hexadecimal ? 8u : 10u) &&
         Token.find_first_not_of(Alphabet, Digits) == Token.npos;
}

// What may follow a token in the buffer: a separator of each kind, with bytes after it that
// would change the number were the scan to read on past the separator.
const char *const Followers[] = {" 1234567890123", "\n99999999999", "\x1A-7777777777",
                                 "\t$FFFFFFFFFFFF", "\r\n0x123456789"};

// The scan of Token, followed by After, against ConvertToken of Token alone.
void ExpectScanAgrees(const std::string &Token, const std::string &After) {
  std::string Bytes = Token + After;
  Bytes.resize(ScanReach, ' ');
  // The scan's reach and not a byte more, so that a sanitizer sees a read past it.
  const auto Reach = std::make_unique<std::uint8_t[]>(ScanReach);
  std::copy(Bytes.begin(), Bytes.end(), Reach.get());
  const ScannedNumber Got = ScanNumber(Reach.get());
  const ConvertedToken Want = ConvertToken(Token.data(), static_cast<std::int32_t>(Token.size()));
  const std::string Shown = "token \"" + Token + "\" before \"" + After + "\"";
  if (Got.Length == 0) {
    EXPECT_FALSE(Want.Valid && OfTheScannedForms(Token))
        << Shown << ": a number of the scanned forms left to the slow way";
    return;
  }
  EXPECT_EQ(Got.Length, static_cast<std::int32_t>(Token.size())) << Shown;
  EXPECT_TRUE(Want.Valid) << Shown << ": taken as " << Got.Value;
  EXPECT_EQ(Got.Value, Want.Value) << Shown;
}

TEST(ScanNumber, AgreesWithConvertTokenOnEveryFormOfTheTable) {
  for (const samples::TokenCase &Case : samples::TokenCases)
    for (const char *After : Followers)
      ExpectScanAgrees(Case.Token, After);
}

// Each count of decimal digits the scan takes eight at a time or one by one, with every digit
// leading, around the edges of the range, and with leading zeros.
TEST(ScanNumber, AgreesWithConvertTokenOnEveryLengthOfDigits) {
  const char *const Tokens[] = {
      "7",           "10",           "99999999",     "00000001",    "12345678",
      "123456789",   "100000000",    "1234567890",   "0000000000",  "0000000001",
      "00000000001", "2147483647",   "2147483648",   "-2147483648", "-2147483649",
      "4294967295",  "9999999999",   "+999999999",   "-0",          "-00000000",
      "12345678901", "1234567x",     "12345678x",    "123456789x",  "1234567.",
      "99999999$",   "0x00000000",   "-x1",          "X123456789",  "$0000000F",
      "0X",          "+0xfFfFfFfF",  "$FFFFFFFFF",   "0x1g",        "$g",
      "-$",          "-00000000001", "+0x000000001", "-1234567890", "+0xFFFFFFFF",
  };
  for (const char *Token : Tokens)
    for (const char *After : Followers)
      ExpectScanAgrees(Token, After);
}

TEST(ScanNumber, TakesEveryPrintedValueOverTheWholeRange) {
  for (std::int64_t Value = -2147483648LL; Value <= 2147483647LL; Value += 65537 * 3 + 2) {
    char Hex[16];
    std::snprintf(Hex, sizeof Hex, "0x%x",
                  static_cast<unsigned>(static_cast<std::uint32_t>(Value)));
    for (const std::string &Token : {std::to_string(Value), std::string(Hex)}) {
      std::string Bytes = Token + " 0000000000000";
      const ScannedNumber Got = ScanNumber(reinterpret_cast<const std::uint8_t *>(Bytes.data()));
      ASSERT_EQ(Got.Length, static_cast<std::int32_t>(Token.size())) << Token;
      ASSERT_EQ(Got.Value, static_cast<std::int32_t>(Value)) << Token;
    }
  }
}

TEST(ScanNumber, AgreesWithConvertTokenOnRandomTokens) {
  std::mt19937 Random(20240612);
  for (int Round = 0; Round < 200000; ++Round) {
    const std::string Token = samples::RandomToken(Random);
    if (Token.empty())
      continue; // the reading never scans where no token starts
    ExpectScanAgrees(Token, Followers[static_cast<std::size_t>(Round) % std::size(Followers)]);
    if (::testing::Test::HasFailure())
      return;
  }
}

} // namespace
