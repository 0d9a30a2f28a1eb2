// Bytes from outside put into each output form: hostile cases with the exact text each form
// makes of them, and, over random bytes, what must hold of every result: nothing a terminal
// acts on, JSON that reads back to the very bytes, XML that is well-formed and shows what the
// terminal shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ExplainAgreement.h"
#include "explain/Escape.h"
#include "explain/XmlWriter.h"

namespace {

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

// The pieces a caret is placed by: one per character or escaped byte, with its columns and the
// bytes it stands for; a tab is one blank.
TEST(Escape, PiecesGiveEachCharacterItsColumns) {
  struct Case {
    std::string Bytes;
    std::vector<ShownPiece> Pieces;
  };
  const std::vector<Case> Cases = {
      {"a\t\xC3\xA9\x1B", {{"a", 1, 1}, {" ", 1, 1}, {"\xC3\xA9", 1, 2}, {"\\x1B", 4, 1}}},
      {"\xE6\x97\xA5\\", {{"\xE6\x97\xA5", 1, 3}, {"\\x5C", 4, 1}}},
      {"\xE2\x80\xAE\xE6", {{"\\xE2", 4, 1}, {"\\x80", 4, 1}, {"\\xAE", 4, 1}, {"\\xE6", 4, 1}}},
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

// What must never reach a terminal raw: controls, and what hides or reorders text.
bool SafeOnTerminal(char32_t Code) {
  static const std::u32string Hiding = U"\u200E\u200F\u2028\u2029\u202A\u202B\u202C\u202D"
                                       U"\u202E\u2066\u2067\u2068\u2069\uFEFF\uFFFE\uFFFF";
  return Code >= 0x20 && !(Code >= 0x7F && Code <= 0x9F) && Hiding.find(Code) == Hiding.npos;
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

// A JSON string read strictly: Inner is what stands between the quotes. Gives its bytes, with a
// lone low surrogate \uDC80..\uDCFF read back as the byte it stands for (Escaped counts them);
// nothing when it is not a valid JSON string.
std::optional<std::string> ReadJsonString(const std::string &Inner, std::size_t &Escaped) {
  std::optional<std::u32string> Codes = DecodeUtf8(Inner);
  if (!Codes)
    return std::nullopt;
  std::string Bytes;
  auto Put = [&Bytes](char32_t Code) {
    // Only reading has to be done apart from the code under test, not encoding back.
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
  };
  const std::u32string &In = *Codes;
  for (std::size_t At = 0; At < In.size(); ++At) {
    if (In[At] < 0x20 || In[At] == U'"')
      return std::nullopt;
    if (In[At] != U'\\') {
      Put(In[At]);
      continue;
    }
    if (++At == In.size())
      return std::nullopt;
    const std::u32string Simple = U"\"\\/bfnrt", Meant = U"\"\\/\b\f\n\r\t";
    if (std::size_t Which = Simple.find(In[At]); Which != Simple.npos) {
      Put(Meant[Which]);
      continue;
    }
    if (In[At] != U'u' || In.size() - At < 5)
      return std::nullopt;
    std::string Hex;
    for (std::size_t Digit = 1; Digit <= 4; ++Digit)
      Hex += In[At + Digit] < 0x80 ? static_cast<char>(In[At + Digit]) : '?';
    if (Hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return std::nullopt;
    auto Code = static_cast<char32_t>(std::stoul(Hex, nullptr, 16));
    At += 4;
    if (Code >= 0xDC80 && Code <= 0xDCFF) {
      Bytes += static_cast<char>(Code - 0xDC00);
      ++Escaped;
    } else if (Code >= 0xD800 && Code <= 0xDFFF) {
      return std::nullopt; // no pair is ever written, and no other lone surrogate
    } else {
      Put(Code);
    }
  }
  return Bytes;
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
      ASSERT_TRUE(SafeOnTerminal(Code)) << static_cast<std::uint32_t>(Code);
    ASSERT_EQ(Unescaped(Shown), Bytes);

    // The pieces put together, each tab as ForText writes it, are ForText's result.
    std::string Joined;
    std::size_t Consumed = 0;
    for (const ShownPiece &Piece : ForTextPieces(Bytes)) {
      const bool Tab = Bytes.compare(Consumed, Piece.Bytes, "\t") == 0;
      ASSERT_TRUE(!Tab || Piece.Text == " ");
      Joined += Tab ? "\\x09" : Piece.Text;
      Consumed += Piece.Bytes;
      ASSERT_EQ(Piece.Columns, Piece.Text.size() == 4 && Piece.Text[0] == '\\' ? 4u : 1u);
      ASSERT_EQ(DecodeUtf8(Piece.Text).value_or(U"").size(), Piece.Columns == 4 ? 4u : 1u);
    }
    ASSERT_EQ(Joined, Shown);
    ASSERT_EQ(Consumed, Bytes.size());
  }
}

// ForJson always makes a valid JSON string that reads back to the bytes given, with surrogate
// escapes only where the bytes are not valid UTF-8.
TEST(Escape, JsonReadsBackToTheBytes) {
  for (const std::string &Bytes : RandomByteStrings(20000)) {
    const std::string Written = ForJson(Bytes);
    SCOPED_TRACE(Written);
    std::size_t Escaped = 0;
    ASSERT_EQ(ReadJsonString(Written, Escaped), Bytes);
    EXPECT_EQ(Escaped != 0, !DecodeUtf8(Bytes).has_value());
  }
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
