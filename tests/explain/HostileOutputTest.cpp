// Whatever bytes a file name, an option or the file itself holds, what the explainer writes can
// be shown on a terminal as it is: nothing in it that a terminal acts on instead of showing
// (but the explainer's own colours, when asked for), nothing that hides or reorders the text
// around it, and only valid UTF-8. Each hostile value is still quoted so that a reader can tell
// what it was, the JSON gives it back byte for byte, and the picture stays well-formed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ExplainAgreement.h"
#include "HidingCodes.h"
#include "MiniJson.h"

namespace {

using namespace explain;

std::string Hex(unsigned Value) {
  char Digits[8];
  std::snprintf(Digits, sizeof Digits, "%02X", Value);
  return Digits;
}

// The code point of the valid UTF-8 sequence at At, and its length; length 0 when the bytes
// there are no valid UTF-8 (overlong, a surrogate, beyond U+10FFFF, cut short, a lone byte).
std::pair<char32_t, std::size_t> Decode(const std::string &Bytes, std::size_t At) {
  const auto Lead = static_cast<unsigned char>(Bytes[At]);
  const std::size_t Length = Lead >= 0xC2 && Lead <= 0xDF   ? 2
                             : Lead >= 0xE0 && Lead <= 0xEF ? 3
                             : Lead >= 0xF0 && Lead <= 0xF4 ? 4
                                                            : 0;
  if (Length == 0 || At + Length > Bytes.size())
    return {0, 0};
  char32_t Code = Lead & (0x7F >> Length);
  for (std::size_t Index = 1; Index < Length; ++Index) {
    const auto Next = static_cast<unsigned char>(Bytes[At + Index]);
    if ((Next & 0xC0) != 0x80)
      return {0, 0};
    Code = (Code << 6) | (Next & 0x3F);
  }
  const char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (Code < Least[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
    return {0, 0};
  return {Code, Length};
}

// What in Bytes a terminal would not simply show, said for a failure; "" when there is none.
// With Colours, the one escape sequence allowed is a colour's: ESC [ digits and ; then m.
std::string Unsafe(const std::string &Bytes, bool Colours) {
  for (std::size_t At = 0; At < Bytes.size();) {
    const auto Byte = static_cast<unsigned char>(Bytes[At]);
    const std::string Where = " at offset " + std::to_string(At) + " of " +
                              testing::PrintToString(Bytes.substr(At > 20 ? At - 20 : 0, 40));
    if (Byte == 0x1B && Colours && Bytes.compare(At, 2, "\x1b[") == 0) {
      const std::size_t End = Bytes.find_first_not_of("0123456789;", At + 2);
      if (End != std::string::npos && Bytes[End] == 'm') {
        At = End + 1;
        continue;
      }
    }
    if (Byte == '\n' || (Byte >= 0x20 && Byte < 0x7F)) {
      ++At;
      continue;
    }
    if (Byte < 0x80)
      return "the control byte 0x" + Hex(Byte) + Where;
    const auto [Code, Length] = Decode(Bytes, At);
    if (Length == 0)
      return "the byte 0x" + Hex(Byte) + ", no part of valid UTF-8," + Where;
    // C1 controls, and everything that hides or reorders the text around it.
    if (IsHiding(Code))
      return "the code point U+" + Hex(Code) + Where;
    At += Length;
  }
  return "";
}

bool ToolIsThere(const char *Tool) {
  return std::system((std::string(Tool) + " --version >/dev/null 2>&1").c_str()) == 0;
}

void ExpectWellFormedPicture(const fs::path &Picture) {
  const std::optional<std::string> Svg = ReadFileBytes(Picture);
  ASSERT_TRUE(Svg.has_value()) << "no picture";
  EXPECT_EQ(Unsafe(*Svg, false), "") << "in the picture";
  if (ToolIsThere("xmllint")) {
    EXPECT_EQ(std::system(("xmllint --noout '" + Picture.string() + "' 2>/dev/null").c_str()), 0)
        << *Svg;
  }
}

// The forms the explainer writes in; Colours when the colour sequences are allowed.
struct Mode {
  const char *Name;
  std::vector<std::string> Arguments;
  bool Colours;
};
const Mode Modes[] = {
    {"text", {"--color=never"}, false},
    {"coloured text", {"--color=always"}, true},
    {"JSON", {"--json"}, false},
    {"text and picture", {"--svg=picture.svg"}, false},
};

// Characters that hide or reorder text around them and were once seen reaching a terminal raw,
// each after a letter: the Arabic letter mark U+061C, the zero-width space, non-joiner and word
// joiner U+200B, U+200C and U+2060, the soft hyphen U+00AD, the combining grapheme joiner
// U+034F, the variation selector U+FE0F and the language tag U+E0001.
const std::string Invisible = "a\xd8\x9c"
                              "b\xe2\x80\x8b"
                              "c\xe2\x80\x8c"
                              "d\xe2\x81\xa0"
                              "e\xc2\xad"
                              "f\xcd\x8f"
                              "g\xef\xb8\x8f"
                              "h\xf3\xa0\x80\x81";
const std::string InvisibleShown =
    "a\\xD8\\x9Cb\\xE2\\x80\\x8Bc\\xE2\\x80\\x8Cd\\xE2\\x81\\xA0e\\xC2\\xADf"
    "\\xCD\\x8Fg\\xEF\\xB8\\x8Fh\\xF3\\xA0\\x80\\x81";

// A hostile value, and how the explainer's text must show it: every byte a terminal would not
// simply show as \xNN, the backslash too, so that the value can be read back.
struct Hostile {
  const char *Name;
  std::string Raw, Shown;
};

TEST(ExplainHostileOutput, NamesAndOptionValuesReachNoTerminalRaw) {
  const Hostile Values[] = {
      {"terminal controls", "evil\x1b[2J\x1b]0;t\x07\b\r\x9b\x7f\xff.dat",
       "evil\\x1B[2J\\x1B]0;t\\x07\\x08\\x0D\\x9B\\x7F\\xFF.dat"},
      {"C1 controls as UTF-8",
       "csi\xc2\x9b"
       "31m-nel\xc2\x85.dat",
       "csi\\xC2\\x9B31m-nel\\xC2\\x85.dat"},
      {"a line feed that would fake a line, and a backslash", "one\nfake: line\\.dat",
       "one\\x0Afake: line\\x5C.dat"},
      {"invalid UTF-8", "overlong\xc0\xaf-surrogate\xed\xa0\x80-cut\xe2\x82.dat",
       "overlong\\xC0\\xAF-surrogate\\xED\\xA0\\x80-cut\\xE2\\x82.dat"},
      {"UTF-8 that prints, and an override that reorders", "caf\xc3\xa9-\xe2\x80\xaetxt.dat",
       "caf\xc3\xa9-\\xE2\\x80\\xAEtxt.dat"},
      {"invisible and bidirectional characters", Invisible + ".dat", InvisibleShown + ".dat"},
  };
  // Where the value goes: one argument, Prefix then the value, after Before; the status, and
  // the words that quote it (% for the value as shown).
  const struct {
    const char *Name;
    std::vector<std::string> Before;
    const char *Prefix;
    int Status;
    std::string Quoted;
  } Places[] = {
      {"the file explained", {}, "", 1, "%:2:9: "},
      {"an unknown option", {}, "--x", 3, "unknown option '--x%'"},
      {"a kind of warning", {}, "-Wno-", 3, "no warning of the kind '%'"},
      {"a colour", {}, "--color=", 3, "not '%'"},
      {"a limit", {}, "--max-diagnostics=", 3, "not '%'"},
      {"a file too many", {"Taldevon.DAT"}, "", 3, "'%' is one too many"},
      {"a picture in no folder",
       {},
       "--svg=no-such-folder/",
       4,
       "cannot write the picture 'no-such-folder/%'"},
  };
  const std::string Rectangles = "1\n0 0 1 1 9\n"; // a warning, placed, so the name is shown
  for (const Hostile &Value : Values) {
    ScratchFolder Dir;
    Dir.Write("Taldevon.DAT", Rectangles);
    Dir.Write(Value.Raw.c_str(), Rectangles);
    for (const auto &Place : Places)
      for (const Mode &How : Modes) {
        SCOPED_TRACE(testing::Message() << Value.Name << " as " << Place.Name << ", " << How.Name);
        std::vector<std::string> Arguments = How.Arguments;
        Arguments.insert(Arguments.end(), Place.Before.begin(), Place.Before.end());
        Arguments.push_back(Place.Prefix + Value.Raw);
        fs::remove(Dir.Folder() / "picture.svg");
        const ProgramRun Run = Explain(Dir, Arguments);
        EXPECT_EQ(Run.ExitCode, Place.Status) << Run.Err;
        EXPECT_EQ(Unsafe(Run.Out, How.Colours), "") << "on standard output";
        EXPECT_EQ(Unsafe(Run.Err, false), "") << "on standard error";
        const bool Explained = Place.Status == 1;
        if (Explained && How.Arguments[0] == "--json") {
          try {
            EXPECT_EQ(minijson::Parse(Run.Out)["file"].Text, Value.Raw);
          } catch (const std::exception &Error) {
            ADD_FAILURE() << Error.what() << " in " << Run.Out;
          }
        } else {
          std::string Quoted = Place.Quoted;
          Quoted.replace(Quoted.find('%'), 1, Value.Shown);
          EXPECT_TRUE(Holds(Run.Out + Run.Err, Quoted)) << Quoted << " in\n" << Run.Out << Run.Err;
        }
        if (Explained && How.Arguments[0] == "--svg=picture.svg")
          ExpectWellFormedPicture(Dir.Folder() / "picture.svg");
      }
  }
}

// A token the job cannot read as a number, in every form: the first line and the error quote it
// alike, the JSON gives it back, and the picture of the stop stays well-formed. Bytes below 0x21
// end a token for the job, so these are the hostile ones a token can hold.
TEST(ExplainHostileOutput, TokensReachNoTerminalRaw) {
  std::vector<Hostile> Tokens = {
      {"a backslash", "back\\slash", "back\\x5Cslash"},
      {"UTF-8 that prints", "caf\xc3\xa9", "caf\xc3\xa9"},
      {"DEL", "del\x7f", "del\\x7F"},
      {"a C1 control as UTF-8",
       "csi\xc2\x9b"
       "2J",
       "csi\\xC2\\x9B2J"},
      {"an override that reorders",
       "rlo\xe2\x80\xae"
       "1",
       "rlo\\xE2\\x80\\xAE1"},
      {"invisible and bidirectional characters", Invisible, InvisibleShown},
  };
  // Every byte from 0x80 on, in runs short enough to be one token; in these runs none is part
  // of valid UTF-8.
  for (unsigned First = 0x80; First <= 0xF0; First += 16) {
    Hostile Run{"bytes 0x80 to 0xFF", "", ""};
    for (unsigned Byte = First; Byte < First + 16; ++Byte) {
      Run.Raw += static_cast<char>(Byte);
      Run.Shown += "\\x" + Hex(Byte);
    }
    Tokens.push_back(Run);
  }
  for (const Hostile &Token : Tokens) {
    ScratchFolder Dir;
    Dir.Write("Taldevon.DAT", "1\n0 0 1 " + Token.Raw + "\n");
    const std::string Quoted = "'" + Token.Shown + "' is not a valid number";
    for (const Mode &How : Modes) {
      SCOPED_TRACE(testing::Message()
                   << Token.Name << " " << testing::PrintToString(Token.Raw) << ", " << How.Name);
      const ProgramRun Run = Explain(Dir, How.Arguments);
      EXPECT_EQ(Run.ExitCode, 2);
      EXPECT_EQ(Unsafe(Run.Out, How.Colours), "") << "on standard output";
      EXPECT_EQ(Unsafe(Run.Err, false), "") << "on standard error";
      if (How.Arguments[0] == "--json") {
        try {
          const minijson::Value Object = minijson::Parse(Run.Out);
          EXPECT_EQ(Object["token"].Text, Token.Raw);
          EXPECT_EQ(Object["errors"].Items.size(), 1u);
          for (const minijson::Value &Error : Object["errors"].Items)
            EXPECT_TRUE(Holds(Error["message"].Text, "'" + Token.Raw + "' is not a valid number"))
                << Run.Out;
        } catch (const std::exception &Error) {
          ADD_FAILURE() << Error.what() << " in " << Run.Out;
        }
        continue;
      }
      const std::string FirstLine = Run.Out.substr(0, Run.Out.find('\n'));
      EXPECT_TRUE(Holds(FirstLine, Quoted)) << Quoted << " in\n" << Run.Out;
      const std::size_t Error = Run.Out.find("error: ");
      EXPECT_NE(Error, std::string::npos) << Run.Out;
      if (Error != std::string::npos) {
        EXPECT_TRUE(Holds(Run.Out.substr(Error, Run.Out.find('\n', Error) - Error), Quoted))
            << Quoted << " in\n"
            << Run.Out;
      }
      if (How.Arguments[0] == "--svg=picture.svg")
        ExpectWellFormedPicture(Dir.Folder() / "picture.svg");
    }
  }
}

// A tab in the line under a diagnostic shows as one blank, so that the caret stands under the
// place in the line as the file's author sees it.
TEST(ExplainHostileOutput, ATabInTheLineShownIsOneBlank) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "1\n0\t0 1 x\n");
  const ProgramRun Run = Explain(Dir, {"--color=never"});
  EXPECT_EQ(Run.ExitCode, 2);
  EXPECT_TRUE(Holds(Run.Out, "\n 2 | 0 0 1 x\n   |       ^\n")) << Run.Out;
}

} // namespace
