// The kinds of diagnostic by the names users type and read: every warning can be left out by
// its name and by -Wno-all, no error can, and the help text, the manual and the README name
// every kind. The names are written out here, apart from the program's table, so that a kind
// lost from the table is a failure and not a shorter list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExplainAgreement.h"

namespace {

using namespace explain;

struct KindCase {
  const char *Name;
  bool Error;
  std::string Bytes; // a file the kind is diagnosed in
};

const std::vector<KindCase> &Kinds() {
  static const std::vector<KindCase> All = {
      {"lone-carriage-return", false, "2\r0 0 1 1\r2 2 4 4\r"},
      {"extra-numbers", false, "1\n0 0 1 1 9\n"},
      {"unread-rectangles", false, "1\n0 0 1 1\n2 2 3 3\n"},
      {"count-not-positive", false, "0\n0 0 1 1\n"},
      {"missing-numbers", false, "3\n0 0 1 1\n"},
      {"split-token", false, "1\n0 0 " + std::string(32, '0') + "5 5\n"},
      {"end-of-file-mark", false,
       "2\n0 0 2 2\n\x1a"
       "1 1 3 3\n"},
      {"negative-hexadecimal", false, "1\n0 0 $FFFFFFFF 1\n"},
      {"reversed-corners", false, "1\n5 5 1 1\n"},
      {"empty-rectangle", false, "1\n0 0 0 5\n"},
      {"area-wraps", false, "1\n-2147483648 -2147483648 2147483647 2147483647\n"},
      {"malformed-number", true, "1\n0 0 1 x\n"},
      {"capacity", true, "10001\n"},
      {"host-error", true, ""}, // no Taldevon.DAT at all
  };
  return All;
}

TEST(ExplainKindNames, EveryWarningCanBeLeftOutAndNoError) {
  for (const KindCase &Kind : Kinds()) {
    SCOPED_TRACE(Kind.Name);
    ScratchFolder Dir;
    if (!Kind.Bytes.empty())
      Dir.Write("Taldevon.DAT", Kind.Bytes);
    // Built by appending: GCC 12 warns, wrongly, of overlapping copies in a chain of + that
    // starts with a literal.
    std::string Tag = "[";
    Tag.append(Kind.Name).append("]");
    const ProgramRun Plain = RunIn(Dir.Folder(), TALDEVON_EXPLAIN_EXE, {});
    EXPECT_TRUE(Holds(Plain.Out, Tag)) << "the fixture does not give the kind:\n" << Plain.Out;
    const ProgramRun Named =
        RunIn(Dir.Folder(), TALDEVON_EXPLAIN_EXE, {"-Wno-" + std::string(Kind.Name)});
    const ProgramRun All = RunIn(Dir.Folder(), TALDEVON_EXPLAIN_EXE, {"-Wno-all"});
    EXPECT_EQ(All.ExitCode, Plain.ExitCode == 1 ? 0 : Plain.ExitCode) << All.Out << All.Err;
    if (Kind.Error) {
      EXPECT_EQ(Named.ExitCode, 3) << "an error left out";
      EXPECT_TRUE(Holds(All.Out, Tag)) << "-Wno-all left out an error:\n" << All.Out;
      continue;
    }
    EXPECT_NE(Named.ExitCode, 3) << Named.Err;
    EXPECT_FALSE(Holds(Named.Out, Tag)) << Named.Out;
    EXPECT_FALSE(Holds(All.Out, Tag)) << All.Out;
  }
}

TEST(ExplainKindNames, TheHelpTheManualAndTheReadmeNameEveryKind) {
  ScratchFolder Dir;
  const ProgramRun Help = RunIn(Dir.Folder(), TALDEVON_EXPLAIN_EXE, {"--help"});
  ASSERT_EQ(Help.ExitCode, 0);
  const fs::path Source = TALDEVON_SOURCE_DIR;
  std::string Manual = ReadFileBytes(Source / "man" / "taldevon-explain.1").value_or("");
  // A hyphen may be written as the escape that keeps it one in print.
  for (std::size_t At; (At = Manual.find("\\-")) != std::string::npos;)
    Manual.erase(At, 1);
  const std::string Readme = ReadFileBytes(Source / "README.md").value_or("");
  ASSERT_FALSE(Manual.empty());
  ASSERT_FALSE(Readme.empty());
  for (const KindCase &Kind : Kinds()) {
    SCOPED_TRACE(Kind.Name);
    const std::string Name = Kind.Name;
    std::string Listed = "\n  ";
    Listed.append(Name).append(Kind.Error ? " (error): " : ": ");
    EXPECT_TRUE(Holds(Help.Out, Listed)) << Help.Out;
    EXPECT_TRUE(Holds(Manual, Name)) << "not in man/taldevon-explain.1";
    EXPECT_TRUE(Holds(Readme, "`" + Name + "`")) << "not in README.md";
  }
}

} // namespace
