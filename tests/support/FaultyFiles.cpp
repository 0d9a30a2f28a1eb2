/*
 * Builds rectangle files that break the reading rules in two ways: a fixed table of named hostile
 * files, and random faulty files drawn from a generator the caller passes in. The Faults helper
 * turns each draw into one choice: a count, a corner's number or a line end. FaultyRectangleFile
 * strings those choices into a count line and a few rectangle lines. It then adds optional damage:
 * a cut rectangle or an end-of-file mark. Every random choice pulls from the caller's one
 * generator, so the file follows that generator's state and the order of the draws.
 */
#include "support/FaultyFiles.h"

#include <cstdint>
#include <cstdio>

namespace {

const std::string ByteOrderMark = "\xEF\xBB\xBF";

// A run of Count '0' characters. It pushes a count or a number past a token's length without
// changing its value: Zeros(34) + "2" is 35 characters whose digits still make 2.
std::string Zeros(std::size_t Count) { return std::string(Count, '0'); }

} // namespace

const std::vector<NamedFile> &HostileRectangleFiles() {
  // Built on the first call and kept for the rest of the process, so every caller gets the same
  // vector by reference. Literals after the end-of-file mark byte are split in two because a hex
  // escape takes every hex digit that follows it, so "\x1a1" would be one escape, not the mark and
  // a 1. The NUL entry passes its length, 11, because the const char* constructor alone would stop
  // at the embedded NUL.
  static const std::vector<NamedFile> Files = {
      {"empty", ""},
      {"separators only", " \n\r\n\t\n"},
      {"a count and nothing else", "3\n"},
      {"lone carriage returns for every line end", "2\r0 0 1 1\r2 2 4 4\r"},
      {"a lone carriage return hiding one line end", "3\n0 0 1 1\r2 2 3 3\r\n4 4 5 5\n"},
      {"a final lone carriage return", "1\n0 0 1 1\r"},
      {"CR LF, a count too small", "1\r\n0 0 1 1\r\n2 2 3 3\r\n"},
      {"CR LF, a count too large", "5\r\n0 0 1 1\r\n"},
      {"CR LF, a count of zero", "0\r\n0 0 1 1\r\n"},
      {"a count too small", "1\n0 0 1 1\n2 2 3 3\n"},
      {"a count too small, words after it", "1 rectangle\n0 0 1 1\n2 2 3 3\n"},
      {"a count with a plus, too small", "+1\n0 0 1 1\n2 2 3 3\n"},
      {"a count too large", "5\n0 0 1 1\n"},
      {"a count too large, empty lines after", "2\n0 0 1 1\n\n\n"},
      {"a count too large, the file ends inside a rectangle", "3\n0 0 1 1\n2 2 3"},
      {"a count of zero", "0\n0 0 1 1\n"},
      {"a negative count", "  -3 \n0 0 1 1\n2 2 3 3\n"},
      {"a count of -1 in hexadecimal", "$FFFFFFFF\n0 0 1 1\n"},
      {"a count of 1 as a negated hexadecimal number", "-$FFFFFFFF\n0 0 1 1\n2 2 3 3\n"},
      {"a count in hexadecimal, too large", "0x3\n0 0 1 1\n"},
      {"a count beyond the capacity", "10001\n0 0 1 1\n"},
      {"a count beyond the capacity, negated hexadecimal", "-$FFFFD8EF\n0 0 1 1\n"},
      {"a count of 35 characters", "00000000000000000000000000000000001\n0 0 1 1\n"},
      {"a count of 35 characters, CR LF", Zeros(34) + "2\r\n0 0 1 1\r\n2 2 3 3\r\n"},
      {"a count of 34 characters, too small", Zeros(33) + "1\n0 0 1 1\n2 2 3 3\n"},
      {"a count of 33 characters, too large", Zeros(32) + "4\n0 0 1 1\n"},
      {"a count of 0 before a malformed line", "0\n1 x\n0 0 1 1\n"},
      {"a count too small before a malformed line", "1\n0 0 1 1\nhello\n2 2 3 3\n"},
      {"malformed lines before good ones", "2\nhello\n0 0 1 1\n2 2 3 3\n"},
      {"rectangles spread over lines", "2\n0\n0\n1\n1\n2 2\n3 3\n"},
      {"rectangles spread over lines, a count too small", "1\n0 0 1 1\n2\n2 3 3\n4 4 5 5\n"},
      {"rectangles spread over lines, a count too large", "4\n0\n0 1\n1\n2 2 3 3\n"},
      {"the count's line holds a rectangle", "1 0 0 1 1\n2 2 3 3\n"},
      {"a rectangle cut short after the count's rectangles", "1\n0 0 1 1\n2 2 3 3\n4 4"},
      {"a run too long for the count's rectangles", "1\n0 0 1 1\n" + std::string(40, '1') + "\n"},
      {"a mark cuts a rectangle off", "2\n0 0 2 2\n\x1a"
                                      "1 1 3 3\n"},
      {"a mark with text after it", "2\n0 0 1 1\n\x1a"
                                    "hello\n"},
      {"a mark after the count's rectangles", "1\n0 0 2 2\n\x1a"
                                              "0 0 1 1\n"},
      {"a mark at the end", "1\n0 0 1 1\n\x1a"},
      {"two marks", "2\n0 0 1 1\n\x1a\x1a"
                    "2 2 3 3\n"},
      {"a mark, then a count's worth", "3\n0 0 1 1\n\x1a"
                                       "2 2 3 3\n4 4 5 5\n"},
      {"a mark after a count of zero", "0\n\x1a"
                                       "0 0 1 1\n"},
      {"a mark inside a number", "1\n0 0 5\x1a"
                                 "5\n"},
      {"a mark, CR LF", "2\r\n0 0 1 1\r\n\x1a"
                        "2 2 3 3\r\n"},
      {"a byte-order mark", ByteOrderMark + "1\n0 0 1 1\n"},
      {"a byte-order mark, then a count too large", ByteOrderMark + "5\n0 0 1 1\n"},
      {"a byte-order mark, then a malformed number", ByteOrderMark + "1\n0 0 1 x\n"},
      {"a byte-order mark alone on the first line", ByteOrderMark + "\n1\n0 0 1 1\n"},
      {"a byte-order mark in a long run", ByteOrderMark + Zeros(32) + "1\n0 0 1 1\n"},
      {"a byte-order mark, then a malformed count", ByteOrderMark + "x\n0 0 1 1\n"},
      {"two byte-order marks", ByteOrderMark + ByteOrderMark + "1\n0 0 1 1\n"},
      {"a run longer than a token in a corner", "1\n0 0 " + Zeros(35) + "9 9\n"},
      {"a run longer than a token after the numbers", "1\n0 0 1 1 " + std::string(40, '1') + "\n"},
      {"a token of 31 characters and a bad byte", "1\n0 0 1 1 " + Zeros(31) + "x123\n"},
      {"extra numbers", "1\n0 0 1 1 2 2\n"},
      {"NUL bytes as separators", std::string("1\n0\0 0 1 1\n", 11)},
      {"five warnings on a line",
       "1\n$00000000000000000000000FFFFFFFF $00000000000000000000000FFFFFFFF "
       "$00000000000000000000000FFFFFFFF $00000000000000000000000FFFFFFFF "
       "1 1 1 1 1\n"},
  };
  return Files;
}

namespace {

// Holds the caller's generator by reference, so the generator must outlive it, and each call
// advances the caller's sequence.
class Faults {
public:
  explicit Faults(std::mt19937 &Random) : Random(Random) {}
  // 0 to Below - 1.
  int Pick(int Below) { return std::uniform_int_distribution<int>(0, Below - 1)(Random); }
  // True on about one draw in Chance. Chance must be at least 1, since Pick needs a range of at
  // least one value.
  bool OneIn(int Chance) { return Pick(Chance) == 0; }

  std::string Count(int Rectangles);
  std::string Number();
  std::string LineEnd() {
    // One line end in twelve is a lone carriage return whatever CrLf says, so a CR LF file can
    // still hide a lone CR.
    if (OneIn(12))
      return "\r";
    return CrLf ? "\r\n" : "\n";
  }
  // Set by the caller once per file, before any LineEnd call, to choose the file's usual line end.
  bool CrLf = false;

private:
  std::mt19937 &Random;
};

// The count: right, a little off, zero or below, in hexadecimal, or padded past a token.
std::string Faults::Count(int Rectangles) {
  int Value = Rectangles;
  // Half the draws (4 to 7) keep the true count. The others move it up or down by 1 to 3, set it
  // to zero, or make it -1 to -3. Case 1 goes below zero when there are fewer than three
  // rectangles: 1 rectangle with Pick(3) = 2 gives 1 - 3 = -2.
  switch (Pick(8)) {
  case 0:
    Value += 1 + Pick(3);
    break;
  case 1:
    Value -= 1 + Pick(3);
    break;
  case 2:
    Value = 0;
    break;
  case 3:
    Value = -1 - Pick(3);
    break;
  default:
    break;
  }
  // Only non-negative values are padded: to_string of a negative value starts with a minus sign,
  // and the zeros would land in front of it. The padding is 29 to 34 zeros plus the digits, so 34
  // zeros and "3" make a 35-character count.
  if (OneIn(8) && Value >= 0)
    return Zeros(29 + static_cast<std::size_t>(Pick(6))) + std::to_string(Value);
  if (OneIn(10)) {
    char Hex[16];
    // The cast gives a negative count its 32-bit two's-complement form, so -1 prints as $FFFFFFFF.
    // "$", at most eight hex digits and the NUL fit in 16 bytes.
    std::snprintf(Hex, sizeof Hex, "$%X", static_cast<std::uint32_t>(Value));
    return Hex;
  }
  return std::to_string(Value);
}

// A corner's number, now and then malformed or a run longer than a token.
std::string Faults::Number() {
  static const char *const Malformed[] = {"x", "1.5", "--1", "abc", "0x", "7,"};
  // One number in 60 is one of the six malformed tokens. One in 40 of the rest is 31 to 36 zeros
  // and a digit from 0 to 8, so 32 to 37 characters. The rest are -5 to 5, so equal corners, and
  // with them flat rectangles, come up.
  if (OneIn(60))
    return Malformed[Pick(6)];
  if (OneIn(40))
    return Zeros(31 + static_cast<std::size_t>(Pick(6))) + std::to_string(Pick(9));
  return std::to_string(Pick(11) - 5);
}

} // namespace

std::string FaultyRectangleFile(std::mt19937 &Random) {
  Faults Make(Random);
  Make.CrLf = Make.OneIn(3);
  // The true number of rectangle lines written, 0 to 6, before Count bends the stated count away
  // from it.
  const int Rectangles = Make.Pick(7);
  std::string Bytes = Make.OneIn(12) ? ByteOrderMark : "";
  Bytes += Make.Count(Rectangles) + Make.LineEnd();
  for (int Index = 0; Index < Rectangles; ++Index) {
    // The malformed line goes before a rectangle rather than in place of one, so good lines still
    // follow it.
    if (Make.OneIn(15))
      Bytes.append("hello").append(Make.LineEnd());
    // A spread rectangle puts a line end in each of its three gaps with even chance. OneIn(2) is
    // drawn only when Spread holds, since && stops early, so unspread rectangles make no draw
    // there. No separator follows the fourth number; the extra number or the line end below
    // supplies it.
    const bool Spread = Make.OneIn(10);
    for (int Number = 0; Number < 4; ++Number)
      Bytes += Make.Number() + (Number == 3 ? "" : Spread && Make.OneIn(2) ? Make.LineEnd() : " ");
    if (Make.OneIn(8))
      Bytes.append(" ").append(Make.Number());
    // The mark sits just before this rectangle's line end.
    if (Make.OneIn(20))
      Bytes += '\x1a';
    Bytes += Make.LineEnd();
  }
  // Two numbers and no line end, so the file ends inside a rectangle.
  if (Make.OneIn(8))
    Bytes += "7 7";
  // Pick(size + 1) allows every position from before the first byte to after the last. The mark
  // can therefore land before the count, inside a number, between a CR and its LF, or at the end:
  // a 10-byte file gives positions 0 to 10.
  if (Make.OneIn(6))
    Bytes.insert(static_cast<std::size_t>(Make.Pick(static_cast<int>(Bytes.size()) + 1)), 1,
                 '\x1a');
  return Bytes;
}
