// Bytes from outside put into each output form: hostile cases with the exact text each form
// makes of them, the columns a terminal gives each piece, and, over random bytes, what must hold
// of every result: nothing a terminal acts on or hides, JSON that reads back to the very bytes,
// XML that is well-formed and shows what the terminal shows. And the Unicode tables behind it
// all against the Unicode data files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ExplainAgreement.h"
#include "HidingCodes.h"
#include "MiniJson.h"
#include "explain/Escape.h"
#include "explain/UnicodeTables.h"
#include "explain/XmlWriter.h"

namespace {

using explain::HidingRanges;
using explain::IsHiding;

struct Hostile {
  const char *Name;
  std::string Bytes, Text, Json, Xml;
};

const std::vector<Hostile> &HostileCases() {
  static const std::vector<Hostile> All = {
      {"ESC starting a colour", "\x1B[31mred", "\\x1B[31mred", "\\u001B[31mred", "\\x1B[31mred"},
      {"BEL", "\a", "\\x07", "\\u0007", "\\x07"},
      {"CR over the line", "ok\rno", "ok\\x0Dno", "ok\\u000Dno", "ok\\x0Dno"},
      {"tab", "a\tb", "a\\x09b", "a\\u0009b", "a\\x09b"},
      {"NUL", std::string("a\0b", 3), "a\\x00b", "a\\u0000b", "a\\x00b"},
      {"DEL", "\x7F", "\\x7F", "\\u007F", "\\x7F"},
      {"lone 0x9B, a C1 CSI to some terminals",
       "\x9B"
       "2J",
       "\\x9B2J", "\\uDC9B2J", "\\x9B2J"},
      {"lone 0xFF", "\xFF", "\\xFF", "\\uDCFF", "\\xFF"},
      {"CSI as UTF-8 (U+009B)", "\xC2\x9B", "\\xC2\\x9B", "\\u009B", "\\xC2\\x9B"},
      {"last C1 control U+009F", "\xC2\x9F", "\\xC2\\x9F", "\\u009F", "\\xC2\\x9F"},
      {"no-break space U+00A0, just past the C1 controls", "\xC2\xA0", "\xC2\xA0", "\xC2\xA0",
       "\xC2\xA0"},
      {"Latin-1 e acute", "caf\xE9", "caf\\xE9", "caf\\uDCE9", "caf\\xE9"},
      {"overlong slash", "\xC0\xAF", "\\xC0\\xAF", "\\uDCC0\\uDCAF", "\\xC0\\xAF"},
      {"lone continuation byte", "a\x80z", "a\\x80z", "a\\uDC80z", "a\\x80z"},
      {"two bytes of three at the end", "ab\xE6\x97", "ab\\xE6\\x97", "ab\\uDCE6\\uDC97",
       "ab\\xE6\\x97"},
      {"three bytes of four at the end", "\xF0\x9F\x98", "\\xF0\\x9F\\x98", "\\uDCF0\\uDC9F\\uDC98",
       "\\xF0\\x9F\\x98"},
      {"a lead byte before ASCII",
       "\xC3"
       "A",
       "\\xC3A", "\\uDCC3A", "\\xC3A"},
      {"surrogate U+D800", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\\uDCED\\uDCA0\\uDC80",
       "\\xED\\xA0\\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\uDCF4\\uDC90\\uDC80\\uDC80",
       "\\xF4\\x90\\x80\\x80"},
      {"e acute", "\xC3\xA9", "\xC3\xA9", "\xC3\xA9", "\xC3\xA9"},
      {"two ideographs", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC",
       "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"outside the basic plane", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80",
       "\xF0\x9F\x98\x80"},
      {"backslash, or an escape faked", "\\x1B", "\\x5Cx1B", "\\\\x1B", "\\x5Cx1B"},
      {"quotes", "\"it's\"", "\"it's\"", "\\\"it's\\\"", "&quot;it&apos;s&quot;"},
      {"markup", "<a&b>", "<a&b>", "<a&b>", "&lt;a&amp;b&gt;"},
      {"right-to-left override U+202E",
       "a\xE2\x80\xAE"
       "b",
       "a\\xE2\\x80\\xAEb", "a\\u202Eb", "a\\xE2\\x80\\xAEb"},
      {"isolate U+2066", "\xE2\x81\xA6", "\\xE2\\x81\\xA6", "\\u2066", "\\xE2\\x81\\xA6"},
      {"line separator U+2028", "\xE2\x80\xA8", "\\xE2\\x80\\xA8", "\\u2028", "\\xE2\\x80\\xA8"},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "2",
       "\\xEF\\xBB\\xBF2", "\\uFEFF2", "\\xEF\\xBB\\xBF2"},
      {"noncharacter U+FFFF", "\xEF\xBF\xBF", "\\xEF\\xBF\\xBF", "\\uFFFF", "\\xEF\\xBF\\xBF"},
      {"language tag U+E0001, a surrogate pair in JSON", "\xF3\xA0\x80\x81", "\\xF3\\xA0\\x80\\x81",
       "\\uDB40\\uDC01", "\\xF3\\xA0\\x80\\x81"},
      {"musical U+1D173", "\xF0\x9D\x85\xB3", "\\xF0\\x9D\\x85\\xB3", "\\uD834\\uDD73",
       "\\xF0\\x9D\\x85\\xB3"},
      {"combining marks on a letter, a digit and an ideograph",
       "e\xCC\x81\xCC\xA3<1\xE2\x83\xA3\xE3\x81\x8B\xE3\x82\x99",
       "e\xCC\x81\xCC\xA3<1\xE2\x83\xA3\xE3\x81\x8B\xE3\x82\x99",
       "e\xCC\x81\xCC\xA3<1\xE2\x83\xA3\xE3\x81\x8B\xE3\x82\x99",
       "e\xCC\x81\xCC\xA3&lt;1\xE2\x83\xA3\xE3\x81\x8B\xE3\x82\x99"},
      {"combining acute with nothing to mark", "\xCC\x81", "\\xCC\\x81", "\xCC\x81", "\\xCC\\x81"},
      {"combining acute on an escape", "\x1B\xCC\x81", "\\x1B\\xCC\\x81", "\\u001B\xCC\x81",
       "\\x1B\\xCC\\x81"},
      {"combining acute on a quote, a blank and a markup character", "'\xCC\x81 \xCC\x81&\xCC\x81",
       "'\\xCC\\x81 \\xCC\\x81&\\xCC\\x81", "'\xCC\x81 \xCC\x81&\xCC\x81",
       "&apos;\\xCC\\x81 \\xCC\\x81&amp;\\xCC\\x81"},
      {"nothing", "", "", "", ""},
  };
  return All;
}

TEST(Escape, HostileBytesInEachForm) {
  for (const Hostile &Case : HostileCases()) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(ForText(Case.Bytes), Case.Text);
    EXPECT_EQ(ForJson(Case.Bytes), Case.Json);
    EXPECT_EQ(ForXml(Case.Bytes), Case.Xml);
  }
}

std::string Utf8(char32_t Code) {
  std::string Bytes;
  if (Code < 0x80) {
    Bytes += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Bytes += static_cast<char>(0xC0 | Code >> 6);
    Bytes += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    Bytes += static_cast<char>(0xE0 | Code >> 12);
    Bytes += static_cast<char>(0x80 | (Code >> 6 & 0x3F));
    Bytes += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Bytes += static_cast<char>(0xF0 | Code >> 18);
    Bytes += static_cast<char>(0x80 | (Code >> 12 & 0x3F));
    Bytes += static_cast<char>(0x80 | (Code >> 6 & 0x3F));
    Bytes += static_cast<char>(0x80 | (Code & 0x3F));
  }
  return Bytes;
}

std::string Hex(unsigned Value, int Digits) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "%0*X", Digits, Value);
  return Text;
}

// Both ends of every hiding range, and those seen reaching a terminal raw before, are escaped in
// every form, between two letters: each byte as \xNN in text and XML, the code point as \uNNNN
// in JSON, as a surrogate pair above U+FFFF. The characters just outside the ranges show as
// themselves.
TEST(Escape, EveryHidingRangeIsEscapedToItsEnds) {
  auto Between = [](const std::string &Middle) { return "a" + Middle + "b"; };
  std::vector<char32_t> Hiding = {0x00AD, 0x034F, 0x061C, 0x200B, 0x200C, 0x2060, 0xFE0F, 0xE0001};
  for (const CodeRange &Range : HidingRanges) {
    Hiding.push_back(Range.First);
    Hiding.push_back(Range.Last);
  }
  for (char32_t Code : Hiding) {
    const std::string Bytes = Utf8(Code);
    SCOPED_TRACE("U+" + Hex(Code, 4));
    std::string Escaped;
    for (char Byte : Bytes)
      Escaped += "\\x" + Hex(static_cast<unsigned char>(Byte), 2);
    const char32_t Above = Code - 0x10000;
    const std::string Json = Code < 0x10000 ? "\\u" + Hex(Code, 4)
                                            : "\\u" + Hex(0xD800 + (Above >> 10), 4) + "\\u" +
                                                  Hex(0xDC00 + (Above & 0x3FF), 4);
    EXPECT_EQ(ForText(Between(Bytes)), Between(Escaped));
    EXPECT_EQ(ForXml(Between(Bytes)), Between(Escaped));
    EXPECT_EQ(ForJson(Between(Bytes)), Between(Json));
  }
  const char32_t Outside[] = {0x0020, 0x007E, 0x00A0, 0x00AC, 0x00AE,  0x034E,  0x0350, 0x061B,
                              0x061D, 0x115E, 0x1161, 0x17B3, 0x17B6,  0x180A,  0x1810, 0x200A,
                              0x2010, 0x2027, 0x202F, 0x205F, 0x2070,  0x3163,  0x3165, 0xFDFF,
                              0xFE10, 0xFF9F, 0xFFA1, 0xFFFD, 0x1BC9F, 0x1D172, 0x1D17B};
  for (char32_t Code : Outside) {
    SCOPED_TRACE("U+" + Hex(Code, 4));
    const std::string Bytes = Between(Utf8(Code));
    EXPECT_EQ(ForText(Bytes), Bytes);
    EXPECT_EQ(ForXml(Bytes), Bytes);
    EXPECT_EQ(ForJson(Bytes), Bytes);
  }
}

// The pieces a caret is placed by: one per character or escaped byte, with its columns on a
// terminal and the bytes it stands for; a tab is one blank.
TEST(Escape, PiecesGiveEachCharacterItsColumns) {
  struct Case {
    std::string Bytes;
    std::vector<ShownPiece> Pieces;
  };
  const std::vector<Case> Cases = {
      {"a\t\xC3\xA9\x1B", {{"a", 1, 1}, {" ", 1, 1}, {"\xC3\xA9", 1, 2}, {"\\x1B", 4, 1}}},
      {"\xE6\x97\xA5\\", {{"\xE6\x97\xA5", 2, 3}, {"\\x5C", 4, 1}}},
      {"\xE2\x80\xAE\xE6", {{"\\xE2", 4, 1}, {"\\x80", 4, 1}, {"\\xAE", 4, 1}, {"\\xE6", 4, 1}}},
      // Wide and fullwidth: a caret after them stands under what follows.
      {"\xE4\xB8\xAD\xE6\x96\x87 1",
       {{"\xE4\xB8\xAD", 2, 3}, {"\xE6\x96\x87", 2, 3}, {" ", 1, 1}, {"1", 1, 1}}},
      {"\xEF\xBC\xA1\xEA\xB0\x80\xF0\x9F\x98\x80\xF0\xA0\x80\x80",
       {{"\xEF\xBC\xA1", 2, 3},
        {"\xEA\xB0\x80", 2, 3},
        {"\xF0\x9F\x98\x80", 2, 4},
        {"\xF0\xA0\x80\x80", 2, 4}}},
      // Ambiguous and narrow are one column; so is the halfwidth katakana.
      {"\xC2\xB1\xEF\xBD\xB1", {{"\xC2\xB1", 1, 2}, {"\xEF\xBD\xB1", 1, 3}}},
      // Combining marks, Mn and Me, join the character they are drawn on, wide or not, and are
      // escaped where there is none: at the start, after an escape, after a tab or a blank.
      {"e\xCC\x81\xCC\xA3x", {{"e\xCC\x81\xCC\xA3", 1, 5}, {"x", 1, 1}}},
      {"\xE3\x81\x8B\xE3\x82\x99"
       "a\xE2\x83\x9D",
       {{"\xE3\x81\x8B\xE3\x82\x99", 2, 6}, {"a\xE2\x83\x9D", 1, 4}}},
      {"\xCC\x81\x1B\xCC\x81\t\xCC\x81 \xCC\x81",
       {{"\\xCC", 4, 1},
        {"\\x81", 4, 1},
        {"\\x1B", 4, 1},
        {"\\xCC", 4, 1},
        {"\\x81", 4, 1},
        {" ", 1, 1},
        {"\\xCC", 4, 1},
        {"\\x81", 4, 1},
        {" ", 1, 1},
        {"\\xCC", 4, 1},
        {"\\x81", 4, 1}}},
      {"", {}},
  };
  for (const Case &Each : Cases) {
    SCOPED_TRACE(ForText(Each.Bytes));
    std::vector<ShownPiece> Found = ForTextPieces(Each.Bytes);
    ASSERT_EQ(Found.size(), Each.Pieces.size());
    for (std::size_t Index = 0; Index < Found.size(); ++Index) {
      EXPECT_EQ(Found[Index].Text, Each.Pieces[Index].Text) << Index;
      EXPECT_EQ(Found[Index].Columns, Each.Pieces[Index].Columns) << Index;
      EXPECT_EQ(Found[Index].Bytes, Each.Pieces[Index].Bytes) << Index;
    }
  }
}

// The code points of well-formed UTF-8, or nothing: the ranges of valid sequences written out,
// byte by byte, apart from how the code under test decodes.
std::optional<std::u32string> DecodeUtf8(const std::string &Text) {
  struct Form {
    unsigned char LeadLow, LeadHigh, SecondLow, SecondHigh;
    int Length;
  };
  static const Form Forms[] = {{0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
                               {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3},
                               {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
                               {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4}};
  std::u32string Codes;
  for (std::size_t At = 0; At < Text.size();) {
    auto Byte = [&](std::size_t Offset) { return static_cast<unsigned char>(Text[At + Offset]); };
    if (Byte(0) < 0x80) {
      Codes += Byte(0);
      ++At;
      continue;
    }
    const Form *Match = nullptr;
    for (const Form &Each : Forms)
      if (Byte(0) >= Each.LeadLow && Byte(0) <= Each.LeadHigh)
        Match = &Each;
    if (Match == nullptr || Text.size() - At < static_cast<std::size_t>(Match->Length) ||
        Byte(1) < Match->SecondLow || Byte(1) > Match->SecondHigh)
      return std::nullopt;
    char32_t Code = Byte(0) & (0xFF >> (Match->Length + 1));
    for (int Index = 1; Index < Match->Length; ++Index) {
      if ((Byte(Index) & 0xC0) != 0x80)
        return std::nullopt;
      Code = Code << 6 | (Byte(Index) & 0x3F);
    }
    Codes += Code;
    At += static_cast<std::size_t>(Match->Length);
  }
  return Codes;
}

// The bytes of ForText's result with its escapes undone; nothing when a backslash starts
// anything but \xNN with upper-case digits.
std::optional<std::string> Unescaped(const std::string &Shown) {
  std::string Bytes;
  for (std::size_t At = 0; At < Shown.size(); ++At) {
    if (Shown[At] != '\\') {
      Bytes += Shown[At];
      continue;
    }
    const std::string Hex = Shown.substr(At + 1, 3);
    if (Hex.size() != 3 || Hex[0] != 'x' ||
        Hex.find_first_not_of("0123456789ABCDEF", 1) != std::string::npos)
      return std::nullopt;
    Bytes += static_cast<char>(std::stoi(Hex.substr(1), nullptr, 16));
    At += 3;
  }
  return Bytes;
}

// A JSON string read strictly, by the tests' one JSON reader: Inner is what stands between the
// quotes. Gives its bytes, with a lone low surrogate \uDC80..\uDCFF read back as the byte it
// stands for (Escaped counts them) and a surrogate pair as the code point above U+FFFF it
// stands for; nothing when it is not a valid JSON string.
std::optional<std::string> ReadJsonString(const std::string &Inner, std::size_t &Escaped) {
  try {
    const minijson::Value Read = minijson::Parse("\"" + Inner + "\"", &Escaped);
    return Read.Text;
  } catch (const std::runtime_error &) {
    return std::nullopt;
  }
}

// ForXml's result with its entities read; nothing when it holds markup or a raw ampersand.
std::optional<std::string> XmlEntitiesRead(const std::string &Escaped) {
  static const std::pair<const char *, char> Entities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string Text;
  for (std::size_t At = 0; At < Escaped.size();) {
    if (Escaped[At] == '<' || Escaped[At] == '>' || Escaped[At] == '"' || Escaped[At] == '\'')
      return std::nullopt;
    if (Escaped[At] != '&') {
      Text += Escaped[At++];
      continue;
    }
    bool Known = false;
    for (const auto &[Entity, Meant] : Entities)
      if (Escaped.compare(At, std::string(Entity).size(), Entity) == 0) {
        Text += Meant;
        At += std::string(Entity).size();
        Known = true;
        break;
      }
    if (!Known)
      return std::nullopt;
  }
  return Text;
}

// Byte strings made mostly of the pieces escaping goes wrong on: sequences valid and invalid,
// cut short, controls, the characters each form treats specially.
std::vector<std::string> RandomByteStrings(std::size_t Count) {
  static const std::vector<std::string> Parts = {"a",
                                                 " ",
                                                 "\\",
                                                 "\"",
                                                 "'",
                                                 "<",
                                                 "&",
                                                 ">",
                                                 "\t",
                                                 "\n",
                                                 "\r",
                                                 std::string(1, '\0'),
                                                 "\x1B",
                                                 "\x7F",
                                                 "\xC2\x85",
                                                 "\xC2\x9B",
                                                 "\xC3\xA9",
                                                 "\xE6\x97\xA5",
                                                 "\xF0\x9F\x98\x80",
                                                 "\xE2\x80\xAE",
                                                 "\xE2\x80\x8F",
                                                 "\xE2\x80\x8B",
                                                 "\xC2\xAD",
                                                 "\xEF\xB8\x8F",
                                                 "\xF3\xA0\x80\x81",
                                                 "\xCC\x81",
                                                 "\xE2\x83\x9D",
                                                 "\xEF\xBC\xA1",
                                                 "\xEF\xBB\xBF",
                                                 "\xEF\xBF\xBE",
                                                 "\xED\xA0\x80",
                                                 "\xC0\xAF",
                                                 "\xF4\x90\x80\x80",
                                                 "\x80",
                                                 "\xBF",
                                                 "\xC3",
                                                 "\xE6\x97",
                                                 "\xF0\x9F",
                                                 "\xFF",
                                                 "\xFE"};
  std::mt19937 Random(20240613);
  std::vector<std::string> Strings;
  for (std::size_t Index = 0; Index < Count; ++Index) {
    std::string Bytes;
    for (std::size_t Length = Random() % 12; Length > 0; --Length)
      if (Random() % 4 == 0)
        Bytes += static_cast<char>(Random() % 256);
      else
        Bytes += Parts[Random() % Parts.size()];
    Strings.push_back(Bytes);
  }
  return Strings;
}

// ForText shows nothing a terminal acts on, and loses nothing: undoing its escapes gives the
// bytes back. Its pieces are the same text, cut where its characters and escapes meet.
TEST(Escape, TextIsSafeOnATerminalAndLosesNothing) {
  for (const std::string &Bytes : RandomByteStrings(20000)) {
    const std::string Shown = ForText(Bytes);
    SCOPED_TRACE(Shown);
    std::optional<std::u32string> Codes = DecodeUtf8(Shown);
    ASSERT_TRUE(Codes.has_value());
    for (char32_t Code : *Codes)
      ASSERT_TRUE(!IsHiding(Code)) << static_cast<std::uint32_t>(Code);
    ASSERT_EQ(Unescaped(Shown), Bytes);

    // The pieces put together, each tab as ForText writes it, are ForText's result.
    std::string Joined;
    std::size_t Consumed = 0;
    for (const ShownPiece &Piece : ForTextPieces(Bytes)) {
      const bool Tab = Bytes.compare(Consumed, Piece.Bytes, "\t") == 0;
      ASSERT_TRUE(!Tab || Piece.Text == " ");
      Joined += Tab ? "\\x09" : Piece.Text;
      Consumed += Piece.Bytes;
      if (Piece.Text[0] == '\\')
        ASSERT_TRUE(Piece.Columns == 4 && Piece.Bytes == 1 && Piece.Text.size() == 4);
      else
        ASSERT_TRUE(Piece.Columns == 1 || Piece.Columns == 2);
    }
    ASSERT_EQ(Joined, Shown);
    ASSERT_EQ(Consumed, Bytes.size());
  }
}

// ForJson always makes a valid JSON string, with nothing in it raw that hides text, that reads
// back to the bytes given, with surrogate escapes only where the bytes are not valid UTF-8.
TEST(Escape, JsonReadsBackToTheBytes) {
  for (const std::string &Bytes : RandomByteStrings(20000)) {
    const std::string Written = ForJson(Bytes);
    SCOPED_TRACE(Written);
    std::size_t Escaped = 0;
    ASSERT_EQ(ReadJsonString(Written, Escaped), Bytes);
    EXPECT_EQ(Escaped != 0, !DecodeUtf8(Bytes).has_value());
    for (char32_t Code : DecodeUtf8(Written).value_or(U""))
      ASSERT_TRUE(!IsHiding(Code)) << static_cast<std::uint32_t>(Code);
  }
}

// The fields of each line of a Unicode data file, trimmed, with comments and empty lines left
// out.
std::vector<std::vector<std::string>> DataLines(const std::filesystem::path &File) {
  std::vector<std::vector<std::string>> Lines;
  std::ifstream In(File);
  for (std::string Line; std::getline(In, Line);) {
    Line.erase(std::min(Line.find('#'), Line.size()));
    if (Line.find_first_not_of(" \t\r") == std::string::npos)
      continue;
    std::vector<std::string> Fields;
    for (std::size_t At = 0, End = 0; End != std::string::npos; At = End + 1) {
      End = Line.find(';', At);
      std::string Field = Line.substr(At, End == std::string::npos ? End : End - At);
      Field.erase(0, Field.find_first_not_of(' '));
      Field.erase(Field.find_last_not_of(" \r") + 1);
      Fields.push_back(Field);
    }
    Lines.push_back(Fields);
  }
  return Lines;
}

char32_t HexCode(const std::string &Digits) {
  return static_cast<char32_t>(std::stoul(Digits, nullptr, 16));
}

// The code points of a property file (PropList.txt, say) whose value is one of Values, as
// ranges of the file.
std::vector<CodeRange> WithProperty(const std::filesystem::path &File,
                                    const std::set<std::string> &Values) {
  std::vector<CodeRange> Ranges;
  for (const std::vector<std::string> &Fields : DataLines(File)) {
    if (Fields.size() < 2 || Values.count(Fields[1]) == 0)
      continue;
    const std::size_t Dots = Fields[0].find("..");
    Ranges.push_back({HexCode(Fields[0].substr(0, Dots)),
                      HexCode(Dots == std::string::npos ? Fields[0] : Fields[0].substr(Dots + 2))});
  }
  return Ranges;
}

// The code points of UnicodeData.txt whose general category is one of Categories; a range
// there is a line named <..., First> and the next, named <..., Last>.
std::vector<CodeRange> OfCategory(const std::filesystem::path &File,
                                  const std::set<std::string> &Categories) {
  std::vector<CodeRange> Ranges;
  for (const std::vector<std::string> &Fields : DataLines(File)) {
    if (Fields.size() < 3 || Categories.count(Fields[2]) == 0)
      continue;
    const char32_t Code = HexCode(Fields[0]);
    if (Fields[1].size() > 6 && Fields[1].compare(Fields[1].size() - 6, 6, "Last>") == 0)
      Ranges.back().Last = Code;
    else
      Ranges.push_back({Code, Code});
  }
  return Ranges;
}

// Ranges, one a line as FIRST..LAST, for a failure to show; Join sorts them first and joins
// those that touch or overlap, as the committed tables must be.
std::string Listed(std::vector<CodeRange> Ranges, bool Join) {
  if (Join) {
    std::sort(Ranges.begin(), Ranges.end(),
              [](const CodeRange &A, const CodeRange &B) { return A.First < B.First; });
    std::vector<CodeRange> Joined;
    for (const CodeRange &Range : Ranges)
      if (!Joined.empty() && Range.First <= Joined.back().Last + 1)
        Joined.back().Last = std::max(Joined.back().Last, Range.Last);
      else
        Joined.push_back(Range);
    Ranges = Joined;
  }
  std::string Text;
  for (const CodeRange &Range : Ranges)
    Text += Hex(Range.First, 4) + ".." + Hex(Range.Last, 4) + "\n";
  return Text;
}

// The committed tables hold just what the Unicode data files say, sorted and joined as
// InRanges needs them, where the machine has the files.
TEST(EscapeTables, MatchTheUnicodeDataFiles) {
  const std::filesystem::path Data = "/usr/share/unicode";
  for (const char *File :
       {"DerivedCoreProperties.txt", "PropList.txt", "EastAsianWidth.txt", "UnicodeData.txt"})
    if (!std::filesystem::exists(Data / File))
      GTEST_SKIP() << "no " << (Data / File).string()
                   << ", so the tables are not compared with the Unicode data (Debian package "
                      "unicode-data; scripts/setup.sh installs it)";
  std::ifstream Properties(Data / "DerivedCoreProperties.txt");
  std::string Heading;
  std::getline(Properties, Heading);
  ASSERT_EQ(Heading, "# DerivedCoreProperties-" + std::string(UnicodeVersion) + ".txt")
      << "the tables are of another Unicode version than the files in " << Data.string()
      << ": print them anew with bash scripts/unicode-tables.sh > src/explain/UnicodeTables.cpp";

  std::vector<CodeRange> Escaped = OfCategory(Data / "UnicodeData.txt", {"Cc", "Zl", "Zp"});
  for (const CodeRange &Range :
       WithProperty(Data / "DerivedCoreProperties.txt", {"Default_Ignorable_Code_Point"}))
    Escaped.push_back(Range);
  for (const CodeRange &Range : WithProperty(Data / "PropList.txt", {"Bidi_Control"}))
    Escaped.push_back(Range);
  Escaped.push_back({0xFFFE, 0xFFFF});
  EXPECT_EQ(Listed({EscapedCodes.begin(), EscapedCodes.end()}, false), Listed(Escaped, true));
  EXPECT_EQ(Listed({WideCodes.begin(), WideCodes.end()}, false),
            Listed(WithProperty(Data / "EastAsianWidth.txt", {"W", "F"}), true));
  EXPECT_EQ(Listed({MarkCodes.begin(), MarkCodes.end()}, false),
            Listed(OfCategory(Data / "UnicodeData.txt", {"Mn", "Me"}), true));
}

// ForXml holds no markup, shows just what ForText shows, and makes a document an XML parser
// accepts, in attribute values and in text alike.
TEST(Escape, XmlIsWellFormedAndShowsWhatTheTerminalShows) {
  const std::vector<std::string> Strings = RandomByteStrings(5000);
  XmlWriter Out;
  Out.Open("all");
  for (const std::string &Bytes : Strings) {
    const std::string Written = ForXml(Bytes);
    SCOPED_TRACE(Written);
    ASSERT_EQ(XmlEntitiesRead(Written), ForText(Bytes));
    Out.Open("each");
    Out.Attribute("value", Bytes);
    Out.Text(Bytes);
    Out.Close();
  }
  Out.Close();
  if (std::system("xmllint --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xmllint is missing (Debian package libxml2-utils; scripts/setup.sh installs "
                    "it)";
  explain::ScratchFolder Dir;
  Dir.Write("all.xml", Out.Finish());
  EXPECT_EQ(std::system(("xmllint --noout '" + (Dir / "all.xml").string() + "'").c_str()), 0);
}

// The writer puts each value through ForXml once, closes an element with nothing in it as
// <Name/>, and keeps the nesting it is given.
TEST(XmlWriter, EscapesEachValueOnceAndNests) {
  XmlWriter Out;
  Out.Open("svg");
  Out.Attribute("width", 12.5);
  Out.Attribute("count", std::size_t{3});
  Out.Open("title");
  Out.Text("a&b \x1B\\ \xC3\xA9");
  Out.Close();
  Out.Open("rect");
  Out.Attribute("class", "\"&amp;\"");
  Out.Close();
  Out.Close();
  EXPECT_EQ(Out.Finish(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg width=\"12.50\" count=\"3\">\n"
                          "<title>a&amp;b \\x1B\\x5C \xC3\xA9</title>\n"
                          "<rect class=\"&quot;&amp;amp;&quot;\"/>\n"
                          "</svg>\n");
}

} // namespace
