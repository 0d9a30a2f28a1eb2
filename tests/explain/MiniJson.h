// Just enough of a JSON reader to hold the explainer's output to the grammar: objects, arrays,
// strings with escapes, numbers, true, false and null. Anything else is a parse failure, and so
// is a string that is not valid UTF-8 or holds a lone surrogate, but for the explainer's lone
// low surrogates \uDC80..\uDCFF, each a byte that was not part of valid UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace minijson {

// A code point as UTF-8; a lone low surrogate U+DC80..U+DCFF is the raw byte 0x80..0xFF that
// was not part of valid UTF-8 (the explainer's convention).
inline void AppendCode(std::string &Out, char32_t Code) {
  if (Code >= 0xDC80 && Code <= 0xDCFF) {
    Out += static_cast<char>(Code - 0xDC00);
  } else if (Code < 0x80) {
    Out += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Out += static_cast<char>(0xC0 | (Code >> 6));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    Out += static_cast<char>(0xE0 | (Code >> 12));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Code >> 18));
    Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  }
}

struct Value {
  enum class Kind { Null, Boolean, Number, String, Array, Object } Type = Kind::Null;
  bool Flag = false;
  std::string Text; // a number's digits as written, or a string's decoded bytes
  std::vector<Value> Items;
  std::map<std::string, Value> Members;

  bool IsNull() const { return Type == Kind::Null; }
  std::int64_t Integer() const {
    if (Type != Kind::Number)
      throw std::runtime_error("not a number");
    return std::stoll(Text);
  }
  std::uint64_t Unsigned() const {
    if (Type != Kind::Number)
      throw std::runtime_error("not a number");
    return std::stoull(Text);
  }
  const Value &operator[](const std::string &Name) const {
    auto Found = Members.find(Name);
    if (Type != Kind::Object || Found == Members.end())
      throw std::runtime_error("no member " + Name);
    return Found->second;
  }
  bool Has(const std::string &Name) const { return Members.count(Name) != 0; }
};

class Parser {
public:
  explicit Parser(const std::string &Text) : Text(Text) {}

  // The bytes given back from lone low surrogates so far.
  std::size_t ByteEscapes = 0;

  // The whole text must be one value, with white space at most around it.
  Value Document() {
    Value Result = Parse();
    SkipSpace();
    if (Position != Text.size())
      Fail("text after the value");
    return Result;
  }

private:
  const std::string &Text;
  std::size_t Position = 0;

  [[noreturn]] void Fail(const std::string &Why) {
    throw std::runtime_error("JSON: " + Why + " at offset " + std::to_string(Position));
  }
  void SkipSpace() {
    while (Position < Text.size() && (Text[Position] == ' ' || Text[Position] == '\n' ||
                                      Text[Position] == '\r' || Text[Position] == '\t'))
      ++Position;
  }
  bool Take(char Wanted) {
    SkipSpace();
    if (Position < Text.size() && Text[Position] == Wanted) {
      ++Position;
      return true;
    }
    return false;
  }
  void Expect(char Wanted) {
    if (!Take(Wanted))
      Fail(std::string("expected ") + Wanted);
  }
  bool Word(const char *Literal) {
    std::string Wanted(Literal);
    if (Text.compare(Position, Wanted.size(), Wanted) != 0)
      return false;
    Position += Wanted.size();
    return true;
  }
  unsigned Hex4() {
    if (Position + 4 > Text.size())
      Fail("short \\u escape");
    unsigned Code = 0;
    for (int Digit = 0; Digit < 4; ++Digit) {
      const char Hex = Text[Position++];
      Code *= 16;
      if (Hex >= '0' && Hex <= '9')
        Code += static_cast<unsigned>(Hex - '0');
      else if (Hex >= 'a' && Hex <= 'f')
        Code += static_cast<unsigned>(Hex - 'a' + 10);
      else if (Hex >= 'A' && Hex <= 'F')
        Code += static_cast<unsigned>(Hex - 'A' + 10);
      else
        Fail("bad \\u escape");
    }
    return Code;
  }
  // A \\u escape, just after its u: a high surrogate only with the low one of its pair after it.
  void Unicode(std::string &Out) {
    char32_t Code = Hex4();
    if (Code >= 0xD800 && Code <= 0xDBFF) {
      if (Text.compare(Position, 2, "\\u") != 0)
        Fail("a high surrogate without its pair");
      Position += 2;
      const unsigned Low = Hex4();
      if (Low < 0xDC00 || Low > 0xDFFF)
        Fail("a high surrogate without its pair");
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
    } else if (Code >= 0xDC80 && Code <= 0xDCFF) {
      ++ByteEscapes;
    } else if (Code >= 0xD800 && Code <= 0xDFFF) {
      Fail("a lone surrogate");
    }
    AppendCode(Out, Code);
  }
  // A sequence of valid UTF-8 from its lead byte, just taken: no overlong form, no surrogate,
  // nothing above U+10FFFF.
  void Utf8(unsigned char Lead, std::string &Out) {
    const std::size_t Length = Lead >= 0xC2 && Lead <= 0xDF   ? 2
                               : Lead >= 0xE0 && Lead <= 0xEF ? 3
                               : Lead >= 0xF0 && Lead <= 0xF4 ? 4
                                                              : 0;
    if (Length == 0 || Position + Length - 1 > Text.size())
      Fail("a string that is not valid UTF-8");
    char32_t Code = Lead & (0x7F >> Length);
    for (std::size_t Index = 1; Index < Length; ++Index) {
      const auto Next = static_cast<unsigned char>(Text[Position + Index - 1]);
      if ((Next & 0xC0) != 0x80)
        Fail("a string that is not valid UTF-8");
      Code = (Code << 6) | (Next & 0x3F);
    }
    const char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (Code < Least[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
      Fail("a string that is not valid UTF-8");
    Out.append(Text, Position - 1, Length);
    Position += Length - 1;
  }
  std::string String() {
    Expect('"');
    std::string Out;
    for (;;) {
      if (Position >= Text.size())
        Fail("unterminated string");
      unsigned char Byte = static_cast<unsigned char>(Text[Position++]);
      if (Byte == '"')
        return Out;
      if (Byte < 32)
        Fail("raw control character in a string");
      if (Byte >= 0x80) {
        Utf8(Byte, Out);
        continue;
      }
      if (Byte != '\\') {
        Out += static_cast<char>(Byte);
        continue;
      }
      if (Position >= Text.size())
        Fail("unterminated escape");
      char Escape = Text[Position++];
      switch (Escape) {
      case '"':
      case '\\':
      case '/':
        Out += Escape;
        break;
      case 'b':
        Out += '\b';
        break;
      case 'f':
        Out += '\f';
        break;
      case 'n':
        Out += '\n';
        break;
      case 'r':
        Out += '\r';
        break;
      case 't':
        Out += '\t';
        break;
      case 'u':
        Unicode(Out);
        break;
      default:
        Fail("unknown escape");
      }
    }
  }
  Value Parse() {
    SkipSpace();
    Value Result;
    if (Position >= Text.size())
      Fail("no value");
    char First = Text[Position];
    if (First == '{') {
      ++Position;
      Result.Type = Value::Kind::Object;
      if (Take('}'))
        return Result;
      do {
        SkipSpace();
        std::string Name = String();
        Expect(':');
        if (!Result.Members.emplace(Name, Parse()).second)
          Fail("member " + Name + " twice");
      } while (Take(','));
      Expect('}');
    } else if (First == '[') {
      ++Position;
      Result.Type = Value::Kind::Array;
      if (Take(']'))
        return Result;
      do
        Result.Items.push_back(Parse());
      while (Take(','));
      Expect(']');
    } else if (First == '"') {
      Result.Type = Value::Kind::String;
      Result.Text = String();
    } else if (Word("null")) {
    } else if (Word("true") || Word("false")) {
      Result.Type = Value::Kind::Boolean;
      Result.Flag = Text[Position - 1] == 'e' && Text[Position - 2] == 'u';
    } else {
      std::size_t Start = Position;
      if (Text[Position] == '-')
        ++Position;
      while (Position < Text.size() && Text[Position] >= '0' && Text[Position] <= '9')
        ++Position;
      if (Position == Start || (Position == Start + 1 && Text[Start] == '-'))
        Fail("not a value");
      Result.Type = Value::Kind::Number;
      Result.Text = Text.substr(Start, Position - Start);
    }
    return Result;
  }
};

// ByteEscapes, when given, receives how many bytes came back from lone low surrogates.
inline Value Parse(const std::string &Text, std::size_t *ByteEscapes = nullptr) {
  Parser Reader(Text);
  Value Result = Reader.Document();
  if (ByteEscapes != nullptr)
    *ByteEscapes = Reader.ByteEscapes;
  return Result;
}

} // namespace minijson
