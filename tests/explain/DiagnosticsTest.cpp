// What the explainer says about a file as people read it: why a number is not one, one
// diagnostic for one cause with its consequences as notes, the fix where it is certain, the
// line of the file under each diagnostic, and no more than a reader can take in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExplainInProcess.h"
#include "MiniJson.h"

namespace {

using namespace explain;

TEST(ExplainDiagnostics, AMalformedNumberSaysWhy) {
  // Forty digits whose first 32 still exceed the signed 32-bit range, so the last case's reason
  // must name both the cut and the range.
  const std::string Forty = "1234567890123456789012345678901234567890";
  // Each case gives the bytes, words the error must contain, and the help expected; an empty Help
  // means none may be given.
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
    // The error is taken from the end, as warnings may stand before it in the list.
    const Diagnostic &Error = Explained.Diagnostics.back();
    EXPECT_EQ(Error.Which, Kind::MalformedNumber);
    EXPECT_TRUE(Holds(Words(Error.Says), Case.Reason)) << Words(Error.Says);
    // Emptiness is compared on its own, so a case that expects no help fails if the diagnostic
    // gives any.
    EXPECT_EQ(Words(Error.Help).empty(), Case.Help.empty()) << Words(Error.Help);
    EXPECT_TRUE(Holds(Words(Error.Help), Case.Help)) << Words(Error.Help);
  }
}

TEST(ExplainDiagnostics, EveryBadNumberOfTheStatementIsNamed) {
  const Explanation Explained = ExplainBytes("1\n0 0 a b\n");
  ASSERT_EQ(Explained.Diagnostics.size(), 1u);
  const Diagnostic &Error = Explained.Diagnostics.front();
  EXPECT_EQ(Error.At.Line * 100 + Error.At.Column, 205) << "the first in the line";
  ASSERT_EQ(Error.Notes.size(), 1u);
  EXPECT_EQ(Error.Notes[0].At.Line * 100 + Error.Notes[0].At.Column, 207);
  EXPECT_TRUE(Holds(Words(Error.Notes[0].Says), "'b' is not a valid number"))
      << Words(Error.Notes[0].Says);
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
  EXPECT_TRUE(Holds(Words(Error.Notes.back().Says), "it reads nothing after this"));
}

TEST(ExplainDiagnostics, OneCauseGivesOneDiagnosticWithItsFix) {
  // In the first case the count says 3 but only rectangle 1 follows, so one missing-numbers
  // diagnostic is expected, helping to lower the count to 1.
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
    EXPECT_TRUE(Holds(Words(Only.Says), Case.Message)) << Words(Only.Says);
    // Help must match exactly, unlike the message, which need only contain the expected words.
    EXPECT_EQ(Words(Only.Help), Case.Help);
    // The note is sought by its words "as 0" among all the notes, in any position.
    bool NamesTheMissingNumbers = false;
    for (const Note &Also : Only.Notes)
      NamesTheMissingNumbers = NamesTheMissingNumbers || Holds(Words(Also.Says), "as 0");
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
  // The notes keep a fixed order: the extra number on the line first, then the zero width.
  ASSERT_EQ(Split.Notes.size(), 2u);
  EXPECT_TRUE(Holds(Words(Split.Notes[0].Says), "so 1 number after rectangle 1's four numbers"));
  EXPECT_TRUE(Holds(Words(Split.Notes[1].Says), "so rectangle 1 has zero width or height"));
}

// Count combining acutes of two bytes each: the 124 below make 248 bytes, which with the 8 bytes
// of "0 0 1 xe" before them fill the 256-byte window exactly.
std::string CombiningAcutes(std::size_t Count) {
  std::string Marks;
  for (std::size_t Index = 0; Index < Count; ++Index)
    Marks += "\xCC\x81";
  return Marks;
}

TEST(ExplainDiagnostics, EachDiagnosticShowsItsLineWithThePlaceMarked) {
  const struct {
    const char *Name;
    std::string Bytes;
    // Line and Marks are parts of the report: the quoted line after its gutter, and the row under
    // it with ^ at the place and ~ along the rest of the token, so ^~~~ under the four characters
    // of 1.25.
    std::string Line, Marks;
  } Cases[] = {
      {"a token underlined", "1\n0 0 1 1.25\n", " 2 | 0 0 1 1.25", "   |       ^~~~"},
      {"bytes that do not print, escaped", std::string("1\n0\0 0 1 x\n", 11), " 2 | 0\\x00 0 1 x",
       "   |           ^"},
      {"a long line cut around the place", "1\n0 0 1 " + std::string(150, '1') + "q\n", "1111...",
       "   |       ^~~~~~~~~~"},
      // 256 bytes kept of the line, the most a window holds, all shown: combining marks take
      // no columns of their own. The byte after them is not kept.
      {"a window full of combining marks, cut where it is full",
       "1\n0 0 1 xe" + CombiningAcutes(124) + "Z\n",
       " 2 | 0 0 1 xe" + CombiningAcutes(124) + "...\n", "   |       ^~\n"},
  };
  // In the second case the escaped NUL takes four columns, so the x stands at column 11 of the
  // shown line instead of 8, and the caret follows it there.
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Text = TextReportOf("f", ExplainBytes(Case.Bytes));
    EXPECT_TRUE(Holds(Text, Case.Line)) << Text;
    EXPECT_TRUE(Holds(Text, Case.Marks)) << Text;
    // Lengths are bytes between line feeds, so even the 150-digit line must come out cut to 400 or
    // fewer.
    for (std::size_t Start = 0, End; (End = Text.find('\n', Start)) != std::string::npos;
         Start = End + 1)
      EXPECT_LE(End - Start, 400u) << "a line of the report a screen cannot hold";
  }
}

TEST(ExplainDiagnostics, RepeatsAreCountedNotListed) {
  // Twenty rectangles such as "10 5 0 1", whose first corner lies past the second, so each line
  // gives one reversed-corners warning.
  std::string Bytes = "20\n";
  for (int Index = 0; Index < 20; ++Index)
    Bytes += std::to_string(Index + 10) + " 5 " + std::to_string(Index) + " 1\n";
  const Explanation Explained = ExplainBytes(Bytes);
  EXPECT_EQ(WarningCount(Explained), 20u);
  const std::string Text = TextReportOf("f", Explained);
  EXPECT_EQ(Occurrences(Text, "[reversed-corners]\n"), 5u);
  EXPECT_TRUE(Holds(Text, "f:7:1: note: 15 more [reversed-corners] warnings not shown, the first "
                          "of them here\n"))
      << Text;
}

TEST(ExplainDiagnostics, KindsLeftOutAndALimitOnWhatIsShown) {
  Explanation Explained = ExplainBytes("2\n5 5 1 1\n0 0 1 1 9\n");
  ASSERT_EQ(WarningCount(Explained), 2u);

  ReportOptions Fewer;
  // With one shown, the extra-numbers warning is the one held back, so its count note points at
  // that warning itself.
  Fewer.MaxDiagnostics = 1;
  const std::string Text = TextReportOf("f", Explained, Fewer);
  EXPECT_EQ(Occurrences(Text, "warning: "), 1u);
  EXPECT_TRUE(Holds(Text, "f:3:9: note: 1 more [extra-numbers] warning not shown, this one\n"))
      << Text;
  EXPECT_TRUE(Holds(Text, "note: 1 of 2 diagnostics shown (--max-diagnostics=1)\n")) << Text;

  ReportOptions Quiet;
  // Leaving out a kind takes its warnings out of the count and the status, and the report says how
  // many were left out.
  Quiet.Disabled = {Kind::ReversedCorners};
  EXPECT_EQ(WarningCount(Explained, Quiet), 1u);
  EXPECT_EQ(ExplainStatus(Explained, Quiet), 1);
  EXPECT_TRUE(
      Holds(TextReportOf("f", Explained, Quiet), "note: 1 warning left out with -Wno-KIND\n"));
  Quiet.Disabled.clear();
  for (const KindInfo &Entry : KindTable())
    Quiet.Disabled.push_back(Entry.Which);
  EXPECT_EQ(WarningCount(Explained, Quiet), 0u);
  EXPECT_EQ(ExplainStatus(Explained, Quiet), 0) << "the status follows what is left";
}

// A limit counts the errors first and says how many it showed; without one, only the five of a
// kind are held back, each kind's count standing in file order where its first hidden one is.
TEST(ExplainDiagnostics, WhatIsHeldBackIsCountedInFileOrder) {
  std::string Twelve = "12\n";
  for (int Index = 0; Index < 6; ++Index)
    Twelve += "5 5 1 1\n";
  for (int Index = 0; Index < 6; ++Index)
    Twelve += "0 0 1 1 9\n";
  const struct {
    const char *Name;
    std::string Bytes;
    std::size_t Limit;
    std::size_t Warnings, Errors;
    std::vector<std::string> InOrder; // lines of the report, in this order
    std::vector<std::string> Lacks;
  } Cases[] = {
      {"two warnings before an error, two shown",
       "3\n5 5 1 1\n6 6 1 1\n0 0 1 x\n",
       2,
       1,
       1,
       {"f:3:1: note: 1 more [reversed-corners] warning not shown, this one\n",
        "note: 2 of 3 diagnostics shown (--max-diagnostics=2)\n"},
       {}},
      {"six of two kinds, no limit",
       Twelve,
       0,
       10,
       0,
       {"f:7:1: note: 1 more [reversed-corners] warning not shown, this one\n",
        "f:13:9: note: 1 more [extra-numbers] warning not shown, this one\n"},
       {"diagnostics shown"}},
      {"six of two kinds, three shown",
       Twelve,
       3,
       3,
       0,
       {"f:5:1: note: 3 more [reversed-corners] warnings not shown, the first of them here\n",
        "f:8:9: note: 6 more [extra-numbers] warnings not shown, the first of them here\n",
        "note: 3 of 12 diagnostics shown (--max-diagnostics=3)\n"},
       {}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ReportOptions Options;
    Options.MaxDiagnostics = Case.Limit;
    const std::string Text = TextReportOf("f", ExplainBytes(Case.Bytes), Options);
    EXPECT_EQ(Occurrences(Text, "warning: "), Case.Warnings) << Text;
    EXPECT_EQ(Occurrences(Text, "error: "), Case.Errors) << Text;
    std::size_t After = 0;
    for (const std::string &Line : Case.InOrder) {
      const std::size_t At = Text.find(Line);
      EXPECT_NE(At, std::string::npos) << Line << " in\n" << Text;
      EXPECT_GE(At, After) << Line << " out of order in\n" << Text;
      // After moves only on a find, so one missing line does not also make every later line fail
      // as out of order.
      After = At == std::string::npos ? After : At;
    }
    for (const std::string &Part : Case.Lacks)
      EXPECT_FALSE(Holds(Text, Part)) << Part << " in\n" << Text;
  }
}

TEST(ExplainDiagnostics, JsonCarriesNotesHelpAndTheAreaAsText) {
  const minijson::Value Object =
      minijson::Parse(JsonReportOf("f", ExplainBytes("3\n-2147483648 -2147483648 2147483647 "
                                                     "2147483647\n")));
  // The square from -2147483648 to 2147483647 has sides of 4294967295, so its area is
  // 18446744065119617025, beyond the 2^53 up to which a double holds every integer exactly.
  EXPECT_EQ(Object["exact_area_text"].Text, "18446744065119617025");
  // The count of 3 with one rectangle gives the missing-numbers warning, expected second in the
  // warnings list.
  const minijson::Value &Missing = Object["warnings"].Items[1];
  EXPECT_EQ(Missing["kind"].Text, "missing-numbers");
  EXPECT_EQ(Missing["help"].Text, "lower the count to 1");
  ASSERT_FALSE(Missing["notes"].Items.empty());
  EXPECT_TRUE(Holds(Missing["notes"].Items[0]["message"].Text, "read as 0"));
}

} // namespace
