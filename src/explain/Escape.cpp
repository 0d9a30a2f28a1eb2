// One reading of the bytes as UTF-8 behind every form, so that the forms agree on what shows as
// it is and what is escaped.
#include "explain/Escape.h"

#include "explain/UnicodeTables.h"

namespace {

// One step through the bytes: a valid UTF-8 sequence of Length bytes and its code point, or,
// when Valid is false, the single byte at the start, which is not part of one.
struct Unit {
  std::size_t Length;
  char32_t Code;
  bool Valid;
};

Unit NextUnit(std::string_view Bytes, std::size_t At) {
  const auto Lead = static_cast<unsigned char>(Bytes[At]);
  const Unit Lone{1, Lead, false};
  if (Lead < 0x80)
    return {1, Lead, true};
  // 0xC0 and 0xC1 could only start an overlong form of ASCII; above 0xF4 lies past U+10FFFF.
  std::size_t Length = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : 2;
  if (Lead < 0xC2 || Lead > 0xF4 || Bytes.size() - At < Length)
    return Lone;
  char32_t Code = Lead & (0x7F >> Length);
  for (std::size_t Index = 1; Index < Length; ++Index) {
    const auto Next = static_cast<unsigned char>(Bytes[At + Index]);
    if ((Next & 0xC0) != 0x80)
      return Lone;
    Code = Code << 6 | (Next & 0x3F);
  }
  static const char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (Code < Least[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
    return Lone;
  return {Length, Code, true};
}

// How the text forms (the terminal's and the picture's) show a unit.
enum class Shown {
  Itself,   // a character, as its own bytes
  OnBefore, // a combining mark, as its own bytes, drawn on the character shown before it
  Escaped,  // byte by byte as \xNN
};

// A combining mark is drawn on whatever was drawn just before it. After a letter or digit, or a
// character beyond ASCII, that is the character it marks, shown as the file's author sees it
// (a name in decomposed form, say). Anywhere else it is escaped: after ASCII punctuation or a
// blank it would sit on the quotes, colons and blanks around a value as readily as on the value
// (messages quote a value before it is escaped), after an escape it would deface the escape's
// last digit, and at the start it would land on whatever the caller writes before.
Shown HowShown(const Unit &Each, bool AfterBase) {
  if (!Each.Valid || Each.Code == '\\' || InRanges(EscapedCodes, Each.Code))
    return Shown::Escaped;
  if (InRanges(MarkCodes, Each.Code))
    return AfterBase ? Shown::OnBefore : Shown::Escaped;
  return Shown::Itself;
}

// Whether a combining mark after this unit is drawn on it.
bool CarriesMarks(const Unit &Each, Shown How) {
  const bool Alphanumeric = (Each.Code >= '0' && Each.Code <= '9') ||
                            (Each.Code >= 'A' && Each.Code <= 'Z') ||
                            (Each.Code >= 'a' && Each.Code <= 'z');
  return How == Shown::OnBefore || (How == Shown::Itself && (Each.Code >= 0x80 || Alphanumeric));
}

// Calls Visit(UnitBytes, Each, How) for each unit of Bytes in order, with how the text forms
// show it.
template <typename Visitor> void EachUnit(std::string_view Bytes, Visitor Visit) {
  bool AfterBase = false;
  for (std::size_t At = 0; At < Bytes.size();) {
    const Unit Each = NextUnit(Bytes, At);
    const Shown How = HowShown(Each, AfterBase);
    Visit(Bytes.substr(At, Each.Length), Each, How);
    AfterBase = CarriesMarks(Each, How);
    At += Each.Length;
  }
}

void AppendHex(std::string &Out, unsigned Value, int Digits) {
  static const char Hex[] = "0123456789ABCDEF";
  for (int Digit = Digits - 1; Digit >= 0; --Digit)
    Out += Hex[(Value >> (4 * Digit)) & 0xF];
}

void AppendByteEscapes(std::string &Out, std::string_view Bytes) {
  for (char Byte : Bytes) {
    Out += "\\x";
    AppendHex(Out, static_cast<unsigned char>(Byte), 2);
  }
}

// JSON's \uNNNN, as a UTF-16 surrogate pair above U+FFFF.
void AppendJsonEscape(std::string &Out, char32_t Code) {
  if (Code > 0xFFFF) {
    const char32_t Above = Code - 0x10000;
    AppendJsonEscape(Out, 0xD800 + (Above >> 10));
    AppendJsonEscape(Out, 0xDC00 + (Above & 0x3FF));
    return;
  }
  Out += "\\u";
  AppendHex(Out, Code, 4);
}

const char *XmlEntity(char32_t Code) {
  switch (Code) {
  case '&':
    return "&amp;";
  case '<':
    return "&lt;";
  case '>':
    return "&gt;";
  case '"':
    return "&quot;";
  case '\'':
    return "&apos;";
  default:
    return nullptr;
  }
}

} // namespace

std::string ForText(std::string_view Bytes) {
  std::string Out;
  Out.reserve(Bytes.size());
  EachUnit(Bytes, [&Out](std::string_view Own, const Unit &, Shown How) {
    if (How == Shown::Escaped)
      AppendByteEscapes(Out, Own);
    else
      Out += Own;
  });
  return Out;
}

// A combining mark joins the piece of the character it is drawn on rather than being a piece of
// its own with no columns, which would leave a caret no column to stand in: a caret under the
// mark stands under that character, where the mark shows, and a line cut between pieces never
// parts a mark from its character.
std::vector<ShownPiece> ForTextPieces(std::string_view Bytes) {
  std::vector<ShownPiece> Pieces;
  EachUnit(Bytes, [&Pieces](std::string_view Own, const Unit &Each, Shown How) {
    if (How == Shown::OnBefore) {
      Pieces.back().Text += Own;
      Pieces.back().Bytes += Own.size();
    } else if (How == Shown::Itself) {
      Pieces.push_back({std::string(Own), InRanges(WideCodes, Each.Code) ? 2U : 1U, Own.size()});
    } else if (Each.Code == '\t') {
      Pieces.push_back({" ", 1, 1});
    } else {
      for (std::size_t Index = 0; Index < Own.size(); ++Index) {
        ShownPiece Escaped{"", 4, 1};
        AppendByteEscapes(Escaped.Text, Own.substr(Index, 1));
        Pieces.push_back(std::move(Escaped));
      }
    }
  });
  return Pieces;
}

std::string ForJson(std::string_view Bytes) {
  std::string Out;
  Out.reserve(Bytes.size());
  for (std::size_t At = 0; At < Bytes.size();) {
    const Unit Each = NextUnit(Bytes, At);
    if (!Each.Valid) {
      Out += "\\uDC";
      AppendHex(Out, Each.Code, 2);
    } else if (InRanges(EscapedCodes, Each.Code)) {
      AppendJsonEscape(Out, Each.Code);
    } else if (Each.Code == '"' || Each.Code == '\\') {
      Out += '\\';
      Out += static_cast<char>(Each.Code);
    } else {
      Out += Bytes.substr(At, Each.Length);
    }
    At += Each.Length;
  }
  return Out;
}

std::string ForXml(std::string_view Bytes) {
  std::string Out;
  Out.reserve(Bytes.size());
  EachUnit(Bytes, [&Out](std::string_view Own, const Unit &Each, Shown How) {
    if (How == Shown::Escaped)
      AppendByteEscapes(Out, Own);
    else if (const char *Entity = XmlEntity(Each.Code); Entity != nullptr)
      Out += Entity;
    else
      Out += Own;
  });
  return Out;
}
