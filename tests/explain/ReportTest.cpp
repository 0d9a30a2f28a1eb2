// The explainer as a user meets it: its JSON, its picture, its exit statuses, and that it
// writes nothing but the picture it was asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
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
  EXPECT_EQ(Run.Out, "result: the job would write 1 to Taldevon.SOL (1 rectangle, 1 warning)\n"
                     "Taldevon.DAT:3:1: warning: the count says 1 rectangle, but the file goes "
                     "on here; the job never reads the rest of the file [unread-rectangles]\n"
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
  ProgramRun Unwritable = Explain(Dir, {"--svg", "no-such-folder/picture.svg"});
  EXPECT_EQ(Unwritable.ExitCode, 3);
  EXPECT_NE(Unwritable.Err.find("cannot write the picture"), std::string::npos);

  ProgramRun Help = Explain(Dir, {"--help"});
  EXPECT_EQ(Help.ExitCode, 0);
  EXPECT_NE(Help.Out.find("Exit status"), std::string::npos);

  EXPECT_EQ(Explain(Dir, {"--json"}).ExitCode, 0);
  std::vector<std::string> Left;
  for (const fs::directory_entry &Entry : fs::directory_iterator(Dir.Folder()))
    Left.push_back(Entry.path().filename().string());
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, (std::vector<std::string>{"Taldevon.DAT", "Taldevon.SOL"}));
  EXPECT_EQ(ReadFileBytes(Dir.Folder() / "Taldevon.SOL"), "old\r\n");
}

bool XmlIsWellFormed(const fs::path &Picture, std::string &Complaint) {
  std::string Command = "xmllint --noout '" + Picture.string() + "' 2>&1";
  FILE *Pipe = popen(Command.c_str(), "r");
  if (Pipe == nullptr)
    return false;
  char Chunk[512];
  while (std::fgets(Chunk, sizeof Chunk, Pipe) != nullptr)
    Complaint += Chunk;
  return pclose(Pipe) == 0;
}

std::size_t Occurrences(const std::string &Text, const std::string &Part) {
  std::size_t Count = 0;
  for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1))
    ++Count;
  return Count;
}

TEST(ExplainPicture, WellFormedWithOneShapePerRectangle) {
  if (std::system("xmllint --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xmllint is missing (Debian package libxml2-utils; scripts/setup.sh installs "
                    "it)";
  std::mt19937 Random(3);
  std::uniform_int_distribution<std::int32_t> Anywhere(INT32_MIN, INT32_MAX);
  std::string Many = "10000\n";
  for (int Index = 0; Index < 10000; ++Index)
    Many += std::to_string(Anywhere(Random)) + " " + std::to_string(Anywhere(Random)) + " " +
            std::to_string(Anywhere(Random)) + " " + std::to_string(Anywhere(Random)) + "\n";
  const std::pair<const char *, std::string> Cases[] = {
      {"one unit beside two billion", "3\n0 0 1 1\n1 0 2000000001 3\n5 5 5 9 & <odd>\n"},
      {"no rectangles", "0\n"},
      {"stops after one rectangle", "2\n0 0 4 4\n0 0 x\n"},
      {"ten thousand anywhere", Many},
  };
  for (const auto &[Name, Bytes] : Cases) {
    SCOPED_TRACE(Name);
    ScratchFolder Dir;
    Dir.Write("in&<\xe9.DAT", Bytes);
    ProgramRun Run = Explain(Dir, {"--json", "--svg", "picture.svg", "in&<\xe9.DAT"});
    ASSERT_NE(Run.ExitCode, 3) << Run.Err;
    std::int64_t Rectangles = minijson::Parse(Run.Out)["rectangles"].Integer();
    std::string Complaint;
    EXPECT_TRUE(XmlIsWellFormed(Dir.Folder() / "picture.svg", Complaint)) << Complaint;
    std::string Svg = ReadFileBytes(Dir.Folder() / "picture.svg").value_or("");
    EXPECT_EQ(Occurrences(Svg, "class=\"rectangle\""), static_cast<std::size_t>(Rectangles));
    EXPECT_EQ(Occurrences(Svg, "<g class=\"covered\""), Run.ExitCode == 2 ? 0u : 1u);
    EXPECT_LT(Svg.size(), std::size_t{64} << 20);
  }
}

// The axes carry real coordinates: the smallest and largest of each axis at least.
TEST(ExplainPicture, AxesShowRealCoordinates) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "2\n-7 3 1 1\n1 0 2000000001 12\n");
  ASSERT_EQ(Explain(Dir, {"--svg", "p.svg"}).ExitCode, 1);
  std::string Svg = ReadFileBytes(Dir.Folder() / "p.svg").value_or("");
  for (const char *Value : {">-7<", ">2000000001<", ">0<", ">12<"})
    EXPECT_NE(Svg.find(Value), std::string::npos) << Value;
}

} // namespace
