// One reading of the bytes as UTF-8 behind every form, so that the forms agree on what shows as
// it is and what is escaped.
#include "explain/Escape.h"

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

// What a terminal acts on instead of showing, what hides or reorders the text around it, and
// the two noncharacters XML cannot carry.
bool Hidden(char32_t Code) {
  return Code < 0x20 || (Code >= 0x7F && Code <= 0x9F) || Code == 0x200E || Code == 0x200F ||
         (Code >= 0x2028 && Code <= 0x202E) || (Code >= 0x2066 && Code <= 0x2069) ||
         Code == 0xFEFF || Code == 0xFFFE || Code == 0xFFFF;
}

// Whether a unit shows as its own bytes on a terminal and in the picture.
bool Printable(const Unit &Each) { return Each.Valid && !Hidden(Each.Code) && Each.Code != '\\'; }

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
  for (std::size_t At = 0; At < Bytes.size();) {
    const Unit Each = NextUnit(Bytes, At);
    if (Printable(Each))
      Out += Bytes.substr(At, Each.Length);
    else
      AppendByteEscapes(Out, Bytes.substr(At, Each.Length));
    At += Each.Length;
  }
  return Out;
}

std::vector<ShownPiece> ForTextPieces(std::string_view Bytes) {
  std::vector<ShownPiece> Pieces;
  for (std::size_t At = 0; At < Bytes.size();) {
    const Unit Each = NextUnit(Bytes, At);
    if (Printable(Each)) {
      Pieces.push_back({std::string(Bytes.substr(At, Each.Length)), 1, Each.Length});
    } else if (Each.Code == '\t') {
      Pieces.push_back({" ", 1, 1});
    } else {
      for (std::size_t Index = 0; Index < Each.Length; ++Index) {
        ShownPiece Escaped{"", 4, 1};
        AppendByteEscapes(Escaped.Text, Bytes.substr(At + Index, 1));
        Pieces.push_back(std::move(Escaped));
      }
    }
    At += Each.Length;
  }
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
    } else if (Hidden(Each.Code)) {
      Out += "\\u";
      AppendHex(Out, Each.Code, 4);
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
  for (std::size_t At = 0; At < Bytes.size();) {
    const Unit Each = NextUnit(Bytes, At);
    if (!Printable(Each))
      AppendByteEscapes(Out, Bytes.substr(At, Each.Length));
    else if (const char *Entity = XmlEntity(Each.Code); Entity != nullptr)
      Out += Entity;
    else
      Out += Bytes.substr(At, Each.Length);
    At += Each.Length;
  }
  return Out;
}
