#include "explain/Reasons.h"

#include <algorithm>
#include <cstdio>

#include "common/JobFiles.h"
#include "textfile/TextFile.h"

namespace {

bool IsSign(char Byte) { return Byte == '-' || Byte == '+'; }

// The most hexadecimal digits a number can have, after its leading zeros.
constexpr int HexadecimalDigits = NumberBits / 4;

Message ForBadByte(const std::string &Token, std::size_t At, bool Hexadecimal) {
  const char Byte = Token[At];
  const auto Code = static_cast<unsigned char>(Byte);
  if (Byte == '.')
    return Say(Text::DecimalPoint);
  if (Byte == ',')
    return Say(Text::Comma);
  if (IsSign(Byte))
    return Say(At == 1 && IsSign(Token[0]) ? Text::SecondSign : Text::SignInside);
  if (Code >= 128) {
    char Hex[8];
    std::snprintf(Hex, sizeof Hex, "%02X", Code);
    return Say(Text::NotAscii, Hex);
  }
  return Say(Hexadecimal ? Text::NotAHexDigit : Text::NotADigit, std::string(1, Byte));
}

MalformedReason WhyInTheToken(const std::string &Token, const ConvertedToken &Converted) {
  const auto At = static_cast<std::size_t>(Converted.FaultAt);
  switch (Converted.Fault) {
  case TokenFault::SignOnly:
  case TokenFault::Empty:
    return {Say(Text::SignWithoutDigits), {}, {}};
  case TokenFault::PrefixOnly:
    return {Say(Text::PrefixWithoutDigits, Token.substr(At)), {}, {}};
  case TokenFault::BadByte: {
    MalformedReason Why{ForBadByte(Token, At, Converted.Hexadecimal), {}, {}};
    if (Token[At] == ',')
      Why.Help = Say(Text::RemoveTheComma);
    return Why;
  }
  case TokenFault::TooManyHexDigits:
    return {Say(Text::TooManyHexDigits, HexadecimalDigits, NumberBits), {}, {}};
  case TokenFault::OutOfRange:
  case TokenFault::None:
    break;
  }
  return {
      Say(Text::OutOfRange, NumberBits, std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}), {}, {}};
}

bool Continues(char Byte) { return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80; }

// The first and the last bytes of a long run are cut where the run's length says, which may be
// inside a character: a quote keeps whole characters at its cut ends, so that nothing but the
// cut itself is shown as bytes.
std::string WholeAtTheStart(std::string Bytes) {
  std::size_t Start = 0;
  while (Start < Bytes.size() && Start < 3 && Continues(Bytes[Start]))
    ++Start;
  return Bytes.substr(Start);
}

std::string WholeAtTheEnd(std::string Bytes) {
  for (std::size_t Back = 1; Back <= std::min<std::size_t>(3, Bytes.size()); ++Back) {
    const auto Lead = static_cast<unsigned char>(Bytes[Bytes.size() - Back]);
    if (Continues(static_cast<char>(Lead)))
      continue;
    const std::size_t Needs = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC0 ? 2 : 1;
    if (Needs > Back)
      Bytes.resize(Bytes.size() - Back);
    break;
  }
  return Bytes;
}

} // namespace

MalformedReason WhyMalformed(const MalformedFact &Malformed) {
  static const std::string ByteOrderMark = "\xEF\xBB\xBF";
  const TokenFact &Fact = Malformed.Token;
  const std::string Token = Fact.Token();
  const std::string &Head = Malformed.Head.empty() ? Token : Malformed.Head;
  const std::uint64_t Length = std::max<std::uint64_t>(Fact.At.Length, Token.size());
  if (Fact.At.Offset == 0 && Head.compare(0, ByteOrderMark.size(), ByteOrderMark) == 0) {
    const std::string Rest =
        Length <= Head.size() ? Head.substr(ByteOrderMark.size()) : Token.substr(3);
    return {Say(Text::ByteOrderMark, Rest), Say(Text::SaveWithoutByteOrderMark),
            FixIt{0, ByteOrderMark.size(), ""}};
  }
  MalformedReason Why = WhyInTheToken(Token, Fact.Converted);
  Why.Reason = Say(Text::NotAValidNumber, Token, Why.Reason);
  if (Length > Token.size()) {
    // A run of millions of characters would fill the screen: its middle goes, its length stays.
    const std::string Quoted = Length <= Head.size()
                                   ? Head
                                   : WholeAtTheEnd(Head) + "..." + WholeAtTheStart(Malformed.Tail);
    Why.Reason = Say(Text::LongRun, Quoted, Length, Token.size(), Why.Reason);
  }
  return Why;
}
