// The explainer as a user meets it: its JSON, its exit statuses, and that it writes nothing
// but the picture it was asked for (the picture itself: PictureTest.cpp).
#include <gtest/gtest.h>

#include <string>

#include "ExplainAgreement.h"
#include "MiniJson.h"

namespace {

using namespace explain;

ProgramRun Explain(const ScratchFolder &Dir, const std::vector<std::string> &Arguments) {
  return RunIn(Dir.Folder(), TALDEVON_EXPLAIN_EXE, Arguments);
}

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
