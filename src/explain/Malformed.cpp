// The reasons a token is not a number, in the words of the rules the job reads by. Whether it is
// one is the text file's to say (ConvertToken); this only says why not.
#include "explain/Malformed.h"

#include <cstdint>
#include <cstdio>

namespace {

bool IsDigit(char Byte) { return Byte >= '0' && Byte <= '9'; }
bool IsHexDigit(char Byte) {
  return IsDigit(Byte) || (Byte >= 'a' && Byte <= 'f') || (Byte >= 'A' && Byte <= 'F');
}

MalformedReason ForByte(char Byte, bool Hexadecimal) {
  const auto Code = static_cast<unsigned char>(Byte);
  if (Byte == ',')
    return {"a comma: commas do not separate numbers, blanks and line ends do",
            "remove the comma, or put a blank in its place if it parts two numbers"};
  if (Byte == '.')
    return {"a decimal point, and the job reads whole numbers only", ""};
  if (Byte == '-' || Byte == '+')
    return {"a second sign: a number takes one sign, before its digits", ""};
  std::string Reason = Code >= 128 ? "the byte " : "'";
  Reason += Shown(std::string(1, Byte));
  if (Code >= 128)
    Reason += ", which is not ASCII";
  else
    Reason += Hexadecimal ? "' is not a hexadecimal digit" : "' is not a digit";
  return {Reason, ""};
}

MalformedReason WhyInTheToken(const std::string &Token) {
  std::size_t Position = 0;
  if (Position < Token.size() && (Token[Position] == '-' || Token[Position] == '+'))
    ++Position;
  if (Position == Token.size())
    return {"a sign with no digits after it", ""};
  std::size_t Digits = Position;
  const bool Hexadecimal = Token[Position] == '$' || Token[Position] == 'x' ||
                           Token[Position] == 'X' ||
                           (Token[Position] == '0' && Position + 1 < Token.size() &&
                            (Token[Position + 1] == 'x' || Token[Position + 1] == 'X'));
  if (Hexadecimal) {
    Digits = Token[Position] == '0' ? Position + 2 : Position + 1;
    if (Digits == Token.size())
      return {"the prefix '" + Token.substr(Position, Digits - Position) +
                  "' with no hexadecimal digits after it",
              ""};
  }
  // The text file has judged the token invalid; with every byte a digit, only its size is left.
  for (std::size_t Index = Digits; Index < Token.size(); ++Index)
    if (!(Hexadecimal ? IsHexDigit(Token[Index]) : IsDigit(Token[Index])))
      return ForByte(Token[Index], Hexadecimal);
  if (Hexadecimal)
    return {"more than 8 hexadecimal digits after any leading zeros: more than 32 bits", ""};
  return {"out of the signed 32-bit range, -2147483648 to 2147483647", ""};
}

} // namespace

std::string Shown(const std::string &Text) {
  std::string Out;
  for (unsigned char Byte : Text) {
    if (Byte >= 32 && Byte < 127 && Byte != '\\') {
      Out += static_cast<char>(Byte);
    } else {
      char Escape[8];
      std::snprintf(Escape, sizeof Escape, "\\x%02X", Byte);
      Out += Escape;
    }
  }
  return Out;
}

namespace {

// A token shown between quotes. Built by appending: GCC 12 warns, wrongly, of overlapping
// copies in a chain of + that starts with a literal.
std::string InQuotes(const std::string &Text) {
  std::string Out(1, '\'');
  Out += Shown(Text);
  Out += '\'';
  return Out;
}

} // namespace

MalformedReason WhyMalformed(const std::string &Token, const std::string &Run, bool AtStart) {
  static const std::string ByteOrderMark = "\xEF\xBB\xBF";
  if (AtStart && Run.compare(0, ByteOrderMark.size(), ByteOrderMark) == 0) {
    std::string Reason = "the file starts with a byte-order mark (the bytes EF BB BF), which the "
                         "job reads as part of the count ";
    Reason += InQuotes(Run.substr(ByteOrderMark.size()));
    return {Reason, "save the file without a byte-order mark"};
  }
  const MalformedReason Why = WhyInTheToken(Token);
  std::string Reason;
  if (Run.size() > Token.size()) {
    // A run of hundreds of characters would fill the screen: its middle goes, its length stays.
    Reason =
        InQuotes(Run.size() <= 64 ? Run : Run.substr(0, 48) + "..." + Run.substr(Run.size() - 8));
    Reason += " is " + std::to_string(Run.size()) +
              " characters long, and the job reads only its first " + std::to_string(Token.size()) +
              " as one number; ";
  }
  Reason += InQuotes(Token);
  Reason += " is not a valid number: ";
  Reason += Why.Reason;
  return {Reason, Why.Help};
}
