// The explainer as a user meets it: its JSON, its exit statuses, and that it writes nothing
// but the picture it was asked for (the picture itself: PictureTest.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include "ExplainAgreement.h"
#include "MiniJson.h"

namespace {

using namespace explain;

TEST(ExplainJson, ResultFieldsAndWarnings) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "2\n5 5 1 1 9\n-2147483648 -2147483648 2147483647 2147483647\n");
  ProgramRun Run = Explain(Dir, {"--json"});
  EXPECT_EQ(Run.ExitCode, 1);
  minijson::Value Object = minijson::Parse(Run.Out);
  EXPECT_EQ(Object["outcome"].Text, "result");
  EXPECT_EQ(Object["result"].Unsigned(), 1u);
  EXPECT_FALSE(Object.Has("stop"));
  EXPECT_TRUE(Object["check"].IsNull());
  EXPECT_TRUE(Object["line"].IsNull());
  EXPECT_EQ(Object["exact_area"].Unsigned(), 18446744065119617025u);
  EXPECT_EQ(Object["rectangles"].Integer(), 2);
  std::vector<std::string> Kinds;
  for (const minijson::Value &Warning : Object["warnings"].Items) {
    Kinds.push_back(Warning["kind"].Text);
    EXPECT_FALSE(Warning["message"].Text.empty());
    // The area is the whole file's, and has no line of its own.
    if (Warning["kind"].Text == "area-wraps") {
      EXPECT_TRUE(Warning["line"].IsNull());
      continue;
    }
    EXPECT_GE(Warning["line"].Integer(), 1);
    EXPECT_GE(Warning["column"].Integer(), 1);
  }
  EXPECT_EQ(Kinds, (std::vector<std::string>{"area-wraps", "reversed-corners", "extra-numbers"}));
  EXPECT_EQ(Object["warnings"].Items[2]["column"].Integer(), 9);
}

// Bytes that are not ASCII, a quote, a backslash: the object must still parse, and give the
// token back byte for byte.
TEST(ExplainJson, StopWithAnAwkwardToken) {
  ScratchFolder Dir;
  const std::string Token = "a\"b\\c\xe9\x7f";
  Dir.Write("Taldevon.DAT", "1\n0 0 1 " + Token + "\n");
  ProgramRun Run = Explain(Dir, {"--json"});
  EXPECT_EQ(Run.ExitCode, 2);
  minijson::Value Object = minijson::Parse(Run.Out);
  EXPECT_EQ(Object["outcome"].Text, "stop");
  EXPECT_EQ(Object["stop"].Integer(), 106);
  EXPECT_EQ(Object["check"].Text, "second-corner");
  EXPECT_EQ(Object["rectangle"].Integer(), 1);
  EXPECT_EQ(Object["line"].Integer(), 2);
  EXPECT_EQ(Object["column"].Integer(), 7);
  EXPECT_EQ(Object["token"].Text, Token);
  EXPECT_TRUE(Object["exact_area"].IsNull());
  EXPECT_EQ(Object["errors"].Items.size(), 1u);
}

TEST(ExplainText, FirstLineThenDiagnosticsThenArea) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "1\n0 0 1 1\n2 2 3 3\n");
  ProgramRun Run = Explain(Dir, {});
  EXPECT_EQ(Run.ExitCode, 1);
  // The cause, its line with a caret under the place, a note where the count stands, the fix.
  EXPECT_EQ(Run.Out, "result: the job would write 1 to Taldevon.SOL (1 rectangle, 1 warning)\n"
                     "Taldevon.DAT:3:1: warning: the count says 1 rectangle, but the file goes "
                     "on here; the job never reads the rest of the file [unread-rectangles]\n"
                     " 3 | 2 2 3 3\n"
                     "   | ^\n"
                     "Taldevon.DAT:1:1: note: the count is here\n"
                     " 1 | 1\n"
                     "   | ^\n"
                     "help: the file holds 2 rectangles: if all of them are meant, make the count "
                     "2\n"
                     "exact area: 1; the job writes 1 (the area modulo 2^32)\n");

  Dir.Write("Taldevon.DAT", "1\n0 0 1 1\n");
  Run = Explain(Dir, {});
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_EQ(Run.Out.substr(0, Run.Out.find('\n')),
            "result: the job would write 1 to Taldevon.SOL (1 rectangle, 0 warnings)");

  Run = Explain(Dir, {"missing.DAT"});
  EXPECT_EQ(Run.ExitCode, 2);
  EXPECT_EQ(Run.Out.substr(0, Run.Out.find('\n')),
            "stop: the job would stop with run-time error 2 at the check of the open: No such "
            "file or directory (host error 2)");
}

// What is said of odd inputs, in the words a reader needs: a pipe always gets the note that
// nothing past the job's reading was read, even when all of it was; a failure of the file as a
// whole names the file; an error cannot be left out; a caret stands under its place after wide
// characters; a lone carriage return that ends the file is shown and marked; a minus that
// turns a hexadecimal number round is a warning of its own.
TEST(ExplainText, WhatIsSaidOfOddInputs) {
  const struct {
    const char *Name;
    std::string Bytes; // of t.dat, or what standard input's pipe carries for "-"
    std::vector<std::string> Arguments;
    int Status;
    std::string Said; // on standard output, or on standard error for a usage error
  } Cases[] = {
      {"a whole file through a pipe",
       "1\n0 0 1 1\n",
       {"-"},
       0,
       "\nnote: the input is not a regular file: nothing past what the job reads was read, and "
       "more may follow\n"},
      {"a missing file",
       "",
       {"missing.dat"},
       2,
       "\nerror: missing.dat: No such file or directory (host error 2); the job stops at the "
       "check of the open with run-time error 2 [host-error]\n"},
      {"a folder",
       "",
       {"."},
       2,
       "\nerror: .: Is a directory (host error 21); the job stops at the check of the open with "
       "run-time error 21 [host-error]\n"},
      {"an error left out",
       "1\n0 0 1 1\n",
       {"-Wno-malformed-number", "t.dat"},
       3,
       "taldevon-explain: 'malformed-number' is an error and cannot be left out\n"},
      {"wide and fullwidth characters before the place",
       "1\n0 0 1 1 \xE4\xB8\xAD\xEF\xBC\xA1 5\n",
       {"t.dat"},
       1,
       "\n 2 | 0 0 1 1 \xE4\xB8\xAD\xEF\xBC\xA1 5\n   |              ^\n"},
      {"a lone carriage return at the end of the file",
       "1\n0 0 1 1\r",
       {"t.dat"},
       1,
       "\nt.dat:2:8: warning: 1 carriage return without a line feed: only a line feed ends a "
       "line, so the job reads on as if the line went on [lone-carriage-return]\n"
       " 2 | 0 0 1 1\\x0D\n   |        ^~~~\n"},
      {"a minus before a hexadecimal number read as negative",
       "1\n0 0 -$FFFFFFFF 1\n",
       {"t.dat"},
       1,
       "\nt.dat:2:5: warning: '-$FFFFFFFF' (x2 of rectangle 1) reads as 1: its digits, above "
       "$80000000, stand for the negative 32-bit number -1, and the minus before them turns that "
       "round [negated-hexadecimal]\n"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ScratchFolder Dir;
    Dir.Write("t.dat", Case.Bytes);
    endtoend::Launch How;
    if (Case.Arguments.back() == "-")
      How.Feed = [&Case](int Pipe) {
        EXPECT_EQ(write(Pipe, Case.Bytes.data(), Case.Bytes.size()),
                  static_cast<ssize_t>(Case.Bytes.size()));
      };
    std::vector<std::string> Arguments = {"--color=never"};
    Arguments.insert(Arguments.end(), Case.Arguments.begin(), Case.Arguments.end());
    const ProgramRun Run = Explain(Dir, Arguments, How);
    EXPECT_EQ(Run.ExitCode, Case.Status) << Run.Err;
    EXPECT_TRUE(Holds(Case.Status == 3 ? Run.Err : Run.Out, Case.Said)) << Case.Said << " in\n"
                                                                        << Run.Out << Run.Err;
  }
}

TEST(ExplainCommandLine, UsageErrorsHelpAndNothingWritten) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "1\n0 0 1 1\n");
  Dir.Write("Taldevon.SOL", "old\r\n");
  Dir.Write("other.DAT", "1\n0 0 1 1\n");
  const std::vector<std::vector<std::string>> Refused = {
      {"--bogus"},
      {"a.DAT", "b.DAT"},
      {"--svg"},
      {"--svg", "Taldevon.SOL"},
      {"--svg", "sub/../taldevon.sol"},
      {"--svg", "Taldevon.DAT"},
      {"--svg", "./other.DAT", "other.DAT"},
  };
  for (const std::vector<std::string> &Arguments : Refused) {
    SCOPED_TRACE(testing::PrintToString(Arguments));
    ProgramRun Run = Explain(Dir, Arguments);
    EXPECT_EQ(Run.ExitCode, 3);
    EXPECT_TRUE(Run.Out.empty());
    EXPECT_NE(Run.Err.find("usage:"), std::string::npos);
  }
  // The report still says what the job would do; the status says the picture failed, with
  // the host's words for why.
  ProgramRun Unwritable = Explain(Dir, {"--svg", "no-such-folder/picture.svg"});
  EXPECT_EQ(Unwritable.ExitCode, 4);
  EXPECT_EQ(Unwritable.Out.rfind("result: the job would write 1", 0), 0u);
  EXPECT_NE(Unwritable.Err.find("cannot write the picture 'no-such-folder/picture.svg': No such "
                                "file or directory"),
            std::string::npos);

  ProgramRun Help = Explain(Dir, {"--help"});
  EXPECT_EQ(Help.ExitCode, 0);
  EXPECT_NE(Help.Out.find("Exit status"), std::string::npos);

  EXPECT_EQ(Explain(Dir, {"--json"}).ExitCode, 0);
  std::vector<std::string> Left;
  for (const fs::directory_entry &Entry : fs::directory_iterator(Dir.Folder()))
    Left.push_back(Entry.path().filename().string());
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, (std::vector<std::string>{"Taldevon.DAT", "Taldevon.SOL", "other.DAT"}));
  EXPECT_EQ(ReadFileBytes(Dir.Folder() / "Taldevon.SOL"), "old\r\n");
}

} // namespace
