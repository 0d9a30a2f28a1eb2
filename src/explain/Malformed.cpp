/*
 * Puts into words why a token the job could not read as a number is not one. WhyMalformed first
 * checks for a byte-order mark at the very start of the file, which it explains and offers to
 * remove; otherwise WhyInTheToken converts the token again and turns the converter's fault into a
 * reason, with ForBadByte naming the offending character. When the run of characters was longer
 * than the token the job read, the reason first says how long the run was and how much of it was
 * read.
 */
#include "explain/Malformed.h"

#include <cstdio>

#include "textfile/TextFile.h"

namespace {

bool IsSign(char Byte) { return Byte == '-' || Byte == '+'; }

std::string Quoted(const std::string &Bytes) { return "'" + Bytes + "'"; }

// The byte at At decides the wording; a sign at index 1 after a leading sign is a second sign, any
// other a sign inside the number, as in "+-5" against "5-3".
std::string ForBadByte(const std::string &Token, std::size_t At, bool Hexadecimal) {
  const char Byte = Token[At];
  const auto Code = static_cast<unsigned char>(Byte);
  if (Byte == '.')
    return "a decimal point, and the job reads whole numbers only";
  if (Byte == ',')
    return "a comma: commas do not separate numbers, blanks and line ends do";
  if (IsSign(Byte))
    return At == 1 && IsSign(Token[0])
               ? "a second sign: a number takes one sign, before its digits"
               : "a sign inside the number: a number takes one sign, first of all";
  // A byte of 128 or more is shown as two hex digits and not printed, so the message stays
  // readable whatever the encoding.
  if (Code >= 128) {
    char Hex[8];
    std::snprintf(Hex, sizeof Hex, "%02X", Code);
    return std::string("the byte 0x") + Hex + ", which is not ASCII";
  }
  return Quoted(std::string(1, Byte)) +
         (Hexadecimal ? " is not a hexadecimal digit" : " is not a digit");
}

// The fault code from ConvertToken picks the reason; only a comma also gets a help line, and no
// reason from here carries a fix.
MalformedReason WhyInTheToken(const std::string &Token) {
  const ConvertedToken Converted =
      ConvertToken(Token.c_str(), static_cast<std::int32_t>(Token.size()));
  switch (Converted.Fault) {
  case TokenFault::SignOnly:
  case TokenFault::Empty:
    // An empty token and a lone sign share one wording.
    return {"a sign with no digits after it", "", {}};
  case TokenFault::PrefixOnly: {
    const std::size_t From = static_cast<std::size_t>(Converted.FaultAt);
    return {"the prefix " + Quoted(Token.substr(From)) + " with no hexadecimal digits after it",
            "",
            {}};
  }
  case TokenFault::BadByte: {
    const auto At = static_cast<std::size_t>(Converted.FaultAt);
    MalformedReason Why{ForBadByte(Token, At, Converted.Hexadecimal), "", {}};
    if (Token[At] == ',')
      Why.Help = "remove the comma, or put a blank in its place if it parts two numbers";
    return Why;
  }
  case TokenFault::TooManyHexDigits:
    return {"more than 8 hexadecimal digits after any leading zeros: more than 32 bits", "", {}};
  // Out of range, and no fault at all, both fall through to the range message after the switch.
  case TokenFault::OutOfRange:
  case TokenFault::None:
    break;
  }
  return {"out of the signed 32-bit range, -2147483648 to 2147483647", "", {}};
}

} // namespace

MalformedReason WhyMalformed(const std::string &Token, const RunText &Run, std::uint64_t Offset) {
  static const std::string ByteOrderMark = "\xEF\xBB\xBF";
  // The mark is looked for only at offset 0 and only in Run.Head, the run's first bytes; its fix
  // deletes those three bytes at offset 0.
  if (Offset == 0 && Run.Head.compare(0, ByteOrderMark.size(), ByteOrderMark) == 0) {
    // When the whole run fits in Head the rest is taken from Head, else from the token after its
    // three bytes.
    const std::string Rest =
        Run.Length <= Run.Head.size() ? Run.Head.substr(ByteOrderMark.size()) : Token.substr(3);
    return {"the file starts with a byte-order mark (the bytes EF BB BF), which the job reads as "
            "part of the count " +
                Quoted(Rest),
            "save the file without a byte-order mark", FixIt{0, ByteOrderMark.size(), ""}};
  }
  MalformedReason Why = WhyInTheToken(Token);
  std::string Reason;
  // The length note is added only when the run is longer than the token; a run longer than Head
  // shows its head and tail around "...".
  if (Run.Length > Token.size()) {
    // A run of millions of characters would fill the screen: its middle goes, its length stays.
    Reason = Quoted(Run.Length <= Run.Head.size() ? Run.Head : Run.Head + "..." + Run.Tail) +
             " is " + std::to_string(Run.Length) +
             " characters long, and the job reads only its first " + std::to_string(Token.size()) +
             " as one number; ";
  }
  // The reason is the length note, if any, then the quoted token, then the cause, as in "'1.5' is
  // not a valid number: a decimal point, and the job reads whole numbers only".
  Why.Reason = Reason + Quoted(Token) + " is not a valid number: " + Why.Reason;
  return Why;
}
