// Just enough of a JSON reader to hold the explainer's output to the grammar: objects, arrays,
// strings with escapes, numbers, true, false and null. Anything else is a parse failure.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace minijson {

// A \\u escape as the bytes it stands for: a lone low surrogate U+DC80..U+DCFF is the raw byte
// 0x80..0xFF that was not part of valid UTF-8 (the explainer's convention), every other code
// point its UTF-8 (a pair of surrogates is not needed: the explainer writes none).
inline void AppendCode(std::string &Out, unsigned Code) {
  if (Code >= 0xDC80 && Code <= 0xDCFF) {
    Out += static_cast<char>(Code - 0xDC00);
  } else if (Code < 0x80) {
    Out += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Out += static_cast<char>(0xC0 | (Code >> 6));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Out += static_cast<char>(0xE0 | (Code >> 12));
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
      case 'u': {
        if (Position + 4 > Text.size())
          Fail("short \\u escape");
        unsigned Code = 0;
        for (int Digit = 0; Digit < 4; ++Digit) {
          char Hex = Text[Position++];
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
        AppendCode(Out, Code);
        break;
      }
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

inline Value Parse(const std::string &Text) { return Parser(Text).Document(); }

} // namespace minijson
