// What the explainer says about a file as people read it: why a number is not one, one
// diagnostic for one cause with its consequences as notes, the fix where it is certain, the
// line of the file under each diagnostic, and no more than a reader can take in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExplainAgreement.h"
#include "MiniJson.h"
#include "explain/Explain.h"

namespace {

using explain::ScratchFolder;

Explanation ExplainBytes(const std::string &Bytes) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", Bytes);
  return ExplainFile((Dir.Folder() / "Taldevon.DAT").c_str());
}

bool Holds(const std::string &Text, const std::string &Part) {
  return Text.find(Part) != std::string::npos;
}

std::size_t Occurrences(const std::string &Text, const std::string &Part) {
  std::size_t Count = 0;
  for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1))
    ++Count;
  return Count;
}

TEST(ExplainDiagnostics, AMalformedNumberSaysWhy) {
  const std::string Forty = "1234567890123456789012345678901234567890";
  const struct {
    std::string Bytes, Reason, Help;
  } Cases[] = {
      {"1\n0 0 1 1.5\n", "'1.5' is not a valid number: a decimal point", ""},
      {"1\n0 0 1 1,5\n", "a comma: commas do not separate numbers", "remove the comma"},
      {"1\n0 0 1 2147483648\n", "out of the signed 32-bit range, -2147483648 to 2147483647", ""},
      {"1\n0 0 1 -\n", "a sign with no digits after it", ""},
      {"1\n0 0 1 0x\n", "the prefix '0x' with no hexadecimal digits after it", ""},
      {"1\n0 0 1 $123456789\n", "more than 8 hexadecimal digits", ""},
      {"1\n0 0 1 --5\n", "a second sign", ""},
      {"1\n0 0 1 5\xe9\n", "the byte 0xE9, which is not ASCII", ""},
      {"1\n0 0 1 5q\n", "'q' is not a digit", ""},
      {"\xEF\xBB\xBF"
       "1\n0 0 1 1\n",
       "the file starts with a byte-order mark (the bytes EF BB BF)",
       "save the file without a byte-order mark"},
      {"1\n0 0 1 " + Forty + "\n",
       "'" + Forty +
           "' is 40 characters long, and the job reads only its first 32 as one number; '" +
           Forty.substr(0, 32) + "' is not a valid number: out of the signed 32-bit range",
       ""},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Bytes);
    const Explanation Explained = ExplainBytes(Case.Bytes);
    ASSERT_TRUE(Explained.Stops);
    ASSERT_FALSE(Explained.Diagnostics.empty());
    const Diagnostic &Error = Explained.Diagnostics.back();
    EXPECT_EQ(Error.Which, Kind::MalformedNumber);
    EXPECT_TRUE(Holds(Error.Message, Case.Reason)) << Error.Message;
    EXPECT_EQ(Error.Help.empty(), Case.Help.empty()) << Error.Help;
    EXPECT_TRUE(Holds(Error.Help, Case.Help)) << Error.Help;
  }
}

TEST(ExplainDiagnostics, EveryBadNumberOfTheStatementIsNamed) {
  const Explanation Explained = ExplainBytes("1\n0 0 a b\n");
  ASSERT_EQ(Explained.Diagnostics.size(), 1u);
  const Diagnostic &Error = Explained.Diagnostics.front();
  EXPECT_EQ(Error.At.Line * 100 + Error.At.Column, 205) << "the first in the line";
  ASSERT_EQ(Error.Notes.size(), 1u);
  EXPECT_EQ(Error.Notes[0].At.Line * 100 + Error.Notes[0].At.Column, 207);
  EXPECT_TRUE(Holds(Error.Notes[0].Message, "'b' is not a valid number")) << Error.Notes[0].Message;
}

TEST(ExplainDiagnostics, NothingAfterTheStopIsDiagnosedAsRead) {
  // After the bad number: reversed corners, an extra number, a lone carriage return and a long
  // run, none of which the job ever reads.
  const Explanation Explained =
      ExplainBytes("2\n0 0 1 x\n9 9 8 8 7\r" + std::string(40, '1') + "\n");
  ASSERT_EQ(Explained.Diagnostics.size(), 1u);
  const Diagnostic &Error = Explained.Diagnostics.front();
  EXPECT_TRUE(IsError(Error.Which));
  ASSERT_FALSE(Error.Notes.empty());
  EXPECT_TRUE(Holds(Error.Notes.back().Message, "it reads nothing after this"));
}

TEST(ExplainDiagnostics, OneCauseGivesOneDiagnosticWithItsFix) {
  const struct {
    const char *Name;
    std::string Bytes;
    const char *Kind, *Message, *Help;
  } Cases[] = {
      {"count beyond the rectangles", "3\n0 0 1 1\n", "missing-numbers",
       "the count says 3 rectangles, but the file ends after 1", "lower the count to 1"},
      {"the file ends inside a rectangle", "2\n0 0 1 1\n0 0 5\n", "missing-numbers",
       "ends after 1 and a part of the next",
       "the file ends in the middle of rectangle 2: add its missing numbers or lower the count to "
       "1"},
      {"a Ctrl-Z cuts the file short",
       "2\n0 0 2 2\n\x1a"
       "1 1 3 3\n",
       "end-of-file-mark", "a byte 26 (Ctrl-Z) ends the file for the job here",
       "remove the byte 26 if the rest of the file is meant to be read"},
      {"lone carriage returns hide every line end", "2\r0 0 1 1\r2 2 4 4\r", "lone-carriage-return",
       "3 carriage returns without a line feed",
       "line ends are lone carriage returns: convert them to line feeds"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const Explanation Explained = ExplainBytes(Case.Bytes);
    ASSERT_EQ(Explained.Diagnostics.size(), 1u);
    const Diagnostic &Only = Explained.Diagnostics.front();
    EXPECT_STREQ(KindName(Only.Which), Case.Kind);
    EXPECT_TRUE(Holds(Only.Message, Case.Message)) << Only.Message;
    EXPECT_EQ(Only.Help, Case.Help);
    bool NamesTheMissingNumbers = false;
    for (const Note &Also : Only.Notes)
      NamesTheMissingNumbers = NamesTheMissingNumbers || Holds(Also.Message, "as 0");
    EXPECT_TRUE(NamesTheMissingNumbers) << "the consequence is a note of the cause";
  }
}

TEST(ExplainDiagnostics, ASplitRunCarriesWhatItDoesToItsLineAsNotes) {
  // The first 32 zeros are x2, the 5 after them y2: a rectangle of no width, and the last 5 is
  // one number too many on the line. One cause, one warning.
  const Explanation Explained = ExplainBytes("1\n0 0 " + std::string(32, '0') + "5 5\n");
  ASSERT_EQ(Explained.Diagnostics.size(), 1u);
  const Diagnostic &Split = Explained.Diagnostics.front();
  EXPECT_EQ(Split.Which, Kind::SplitToken);
  ASSERT_EQ(Split.Notes.size(), 2u);
  EXPECT_TRUE(Holds(Split.Notes[0].Message, "so 1 number after rectangle 1's four numbers"));
  EXPECT_TRUE(Holds(Split.Notes[1].Message, "so rectangle 1 has zero width or height"));
}

TEST(ExplainDiagnostics, EachDiagnosticShowsItsLineWithThePlaceMarked) {
  const struct {
    const char *Name;
    std::string Bytes;
    std::string Line, Marks;
  } Cases[] = {
      {"a token underlined", "1\n0 0 1 1.25\n", " 2 | 0 0 1 1.25", "   |       ^~~~"},
      {"bytes that do not print, escaped", std::string("1\n0\0 0 1 x\n", 11), " 2 | 0\\x00 0 1 x",
       "   |           ^"},
      {"a long line cut around the place", "1\n0 0 1 " + std::string(150, '1') + "q\n", "1111...",
       "   |       ^~~~~~~~~~"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Text = TextReport("f", ExplainBytes(Case.Bytes));
    EXPECT_TRUE(Holds(Text, Case.Line)) << Text;
    EXPECT_TRUE(Holds(Text, Case.Marks)) << Text;
    for (std::size_t Start = 0, End; (End = Text.find('\n', Start)) != std::string::npos;
         Start = End + 1)
      EXPECT_LE(End - Start, 400u) << "a line of the report a screen cannot hold";
  }
}

TEST(ExplainDiagnostics, RepeatsAreCountedNotListed) {
  std::string Bytes = "20\n";
  for (int Index = 0; Index < 20; ++Index)
    Bytes += std::to_string(Index + 10) + " 5 " + std::to_string(Index) + " 1\n";
  const Explanation Explained = ExplainBytes(Bytes);
  EXPECT_EQ(WarningCount(Explained), 20u);
  const std::string Text = TextReport("f", Explained);
  EXPECT_EQ(Occurrences(Text, "[reversed-corners]\n"), 5u);
  EXPECT_TRUE(Holds(Text, "f:7:1: note: 15 more [reversed-corners] warnings not shown, the first "
                          "of them here\n"))
      << Text;
}

TEST(ExplainDiagnostics, KindsLeftOutAndALimitOnWhatIsShown) {
  Explanation Explained = ExplainBytes("2\n5 5 1 1\n0 0 1 1 9\n");
  ASSERT_EQ(WarningCount(Explained), 2u);

  ReportOptions Fewer;
  Fewer.MaxDiagnostics = 1;
  const std::string Text = TextReport("f", Explained, Fewer);
  EXPECT_EQ(Occurrences(Text, "warning: "), 1u);
  EXPECT_TRUE(Holds(Text, "f:3:9: note: 1 more [extra-numbers] warning not shown, this one\n"))
      << Text;
  EXPECT_TRUE(Holds(Text, "note: 1 of 2 diagnostics shown (--max-diagnostics=1)\n")) << Text;

  ReportOptions Quiet;
  Quiet.Disabled = {Kind::ReversedCorners};
  EXPECT_EQ(WarningCount(Explained, Quiet), 1u);
  EXPECT_EQ(ExplainStatus(Explained, Quiet), 1);
  EXPECT_TRUE(
      Holds(TextReport("f", Explained, Quiet), "note: 1 warning left out with -Wno-KIND\n"));
  Quiet.Disabled.clear();
  for (const KindInfo &Entry : KindTable())
    Quiet.Disabled.push_back(Entry.Which);
  EXPECT_EQ(WarningCount(Explained, Quiet), 0u);
  EXPECT_EQ(ExplainStatus(Explained, Quiet), 0) << "the status follows what is left";
}

TEST(ExplainDiagnostics, JsonCarriesNotesHelpAndTheAreaAsText) {
  const minijson::Value Object =
      minijson::Parse(JsonReport("f", ExplainBytes("3\n-2147483648 -2147483648 2147483647 "
                                                   "2147483647\n")));
  EXPECT_EQ(Object["exact_area_text"].Text, "18446744065119617025");
  const minijson::Value &Missing = Object["warnings"].Items[1];
  EXPECT_EQ(Missing["kind"].Text, "missing-numbers");
  EXPECT_EQ(Missing["help"].Text, "lower the count to 1");
  ASSERT_FALSE(Missing["notes"].Items.empty());
  EXPECT_TRUE(Holds(Missing["notes"].Items[0]["message"].Text, "read as 0"));
}

} // namespace
