// Every fix the explainer gives, held to its promise by the built programs on real files: it
// replaces its whole token and nothing more, the job goes no worse with it (no stop where it
// wrote a result, no earlier stop), the diagnostic it answers is gone, and --fix=OUT writes the
// file with the fixes applied. On the fuzz corpus, on hostile files and on seeded faulty ones;
// each test prints how many fixes it was given and how many held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ExplainAgreement.h"
#include "MiniJson.h"
#include "support/FaultyFiles.h"

namespace {

using namespace explain;

// A fix as the JSON gives it, with the diagnostic it answers.
struct GivenFix {
  std::string Kind;
  std::uint64_t Place; // the diagnostic's offset
  std::uint64_t Offset, Length;
  std::string Replacement, Help;
};

std::ostream &operator<<(std::ostream &Out, const GivenFix &Fix) {
  return Out << "[" << Fix.Kind << "] fix at " << Fix.Offset << ", " << Fix.Length << " bytes by "
             << testing::PrintToString(Fix.Replacement);
}

std::vector<const minijson::Value *> DiagnosticsOf(const minijson::Value &Report) {
  std::vector<const minijson::Value *> All;
  for (const char *Severity : {"warnings", "errors"})
    for (const minijson::Value &Item : Report[Severity].Items)
      All.push_back(&Item);
  return All;
}

std::vector<GivenFix> FixesGiven(const minijson::Value &Report) {
  std::vector<GivenFix> Fixes;
  for (const minijson::Value *Item : DiagnosticsOf(Report)) {
    const minijson::Value &Fix = (*Item)["fix"];
    if (Fix.IsNull())
      continue;
    const minijson::Value &Place = (*Item)["offset"];
    Fixes.push_back({(*Item)["kind"].Text,
                     Place.IsNull() ? std::numeric_limits<std::uint64_t>::max() : Place.Unsigned(),
                     Fix["offset"].Unsigned(), Fix["length"].Unsigned(), Fix["replacement"].Text,
                     (*Item)["help"].IsNull() ? "" : (*Item)["help"].Text});
  }
  return Fixes;
}

// Bytes with the fixes made, each replacing bytes of the original; they lie apart.
std::string WithFixes(std::string Bytes, std::vector<GivenFix> Fixes) {
  std::sort(Fixes.begin(), Fixes.end(),
            [](const GivenFix &Left, const GivenFix &Right) { return Left.Offset > Right.Offset; });
  for (const GivenFix &Fix : Fixes)
    if (Fix.Offset + Fix.Length <= Bytes.size())
      Bytes.replace(Fix.Offset, Fix.Length, Fix.Replacement);
  return Bytes;
}

// Where the byte at Place of the original is once the fix is made; one it replaced is where
// its replacement starts.
std::uint64_t Moved(std::uint64_t Place, const GivenFix &Fix) {
  if (Place < Fix.Offset)
    return Place;
  if (Place < Fix.Offset + Fix.Length)
    return Fix.Offset;
  return Place - Fix.Length + Fix.Replacement.size();
}

// The job's checks in the order it makes them; a result comes after all of them.
std::int64_t StopOrder(const minijson::Value &Report) {
  constexpr std::int64_t Last = std::numeric_limits<std::int64_t>::max();
  if (Report["outcome"].Text != "stop")
    return Last;
  const std::string &Check = Report["check"].Text;
  const std::int64_t Rectangle = Report["rectangle"].IsNull() ? 0 : Report["rectangle"].Integer();
  if (Check == "open")
    return 0;
  if (Check == "count")
    return 1;
  if (Check == "first-corner")
    return 2 * Rectangle;
  if (Check == "second-corner")
    return 2 * Rectangle + 1;
  return Check == "close" ? Last - 2 : Last - 1;
}

std::string OutcomeOf(const minijson::Value &Report) {
  if (Report["outcome"].Text != "stop")
    return "a result";
  return "a stop with " + Report["stop"].Text + " at the " + Report["check"].Text + " check" +
         (Report["rectangle"].IsNull() ? "" : " of rectangle " + Report["rectangle"].Text);
}

bool IsCountKind(const std::string &Kind) {
  return Kind == "unread-rectangles" || Kind == "count-not-positive" || Kind == "missing-numbers";
}

bool IsSeparator(char Byte) { return static_cast<unsigned char>(Byte) <= 32; }

// The bytes a fix replaces are the whole of what it mends and nothing more: the count's run
// with a number in its place, the end-of-file mark, the byte-order mark at the start.
bool CoversItsToken(const std::string &Bytes, const GivenFix &Fix) {
  if (Fix.Offset + Fix.Length > Bytes.size())
    return false;
  const std::string Replaced = Bytes.substr(Fix.Offset, Fix.Length);
  if (Fix.Kind == "end-of-file-mark")
    return Replaced == "\x1a" && Fix.Replacement.empty();
  if (Fix.Kind == "malformed-number")
    return Fix.Offset == 0 && Replaced == "\xEF\xBB\xBF" && Fix.Replacement.empty();
  if (!IsCountKind(Fix.Kind))
    return false; // no other kind has a fix
  const std::uint64_t End = Fix.Offset + Fix.Length;
  return !Fix.Replacement.empty() &&
         Fix.Replacement.find_first_not_of("0123456789") == std::string::npos &&
         !Replaced.empty() && std::none_of(Replaced.begin(), Replaced.end(), IsSeparator) &&
         (Fix.Offset == 0 || IsSeparator(Bytes[Fix.Offset - 1])) &&
         (End == Bytes.size() || IsSeparator(Bytes[End]));
}

// A help that names a fix either comes with it, proven, or says why it is not offered.
bool NamesAFix(const std::string &Help) {
  return Help.rfind("lower the count to ", 0) == 0 || Help.rfind("remove the byte 26", 0) == 0 ||
         Help.rfind("save the file without a byte-order mark", 0) == 0 ||
         (Help.rfind("the file holds ", 0) == 0 &&
          Holds(Help, ": if all of them are meant, make the count "));
}

void ExpectOnlyProvenFixesOffered(const minijson::Value &Report) {
  for (const minijson::Value *Item : DiagnosticsOf(Report)) {
    const minijson::Value &Help = (*Item)["help"];
    const bool Fixed = !(*Item)["fix"].IsNull();
    if (Help.IsNull()) {
      EXPECT_FALSE(Fixed) << "a fix without a help";
      continue;
    }
    const bool NotOffered = Holds(Help.Text, "not offered as a fix");
    if (Fixed) {
      EXPECT_FALSE(NotOffered) << Help.Text;
    } else if (NamesAFix(Help.Text)) {
      EXPECT_TRUE(NotOffered) << "a fix named but neither given nor refused: " << Help.Text;
    }
  }
}

std::size_t FailuresSoFar() {
  const testing::TestResult &Result =
      *testing::UnitTest::GetInstance()->current_test_info()->result();
  std::size_t Failed = 0;
  for (int Index = 0; Index < Result.total_part_count(); ++Index)
    Failed += Result.GetTestPartResult(Index).failed() ? 1 : 0;
  return Failed;
}

// The file with the one fix made, run through the job and the explainer: the job goes no worse
// and the diagnostic is gone. Whether every check held.
bool FixHolds(const std::string &Bytes, const minijson::Value &Before, const GivenFix &Fix) {
  SCOPED_TRACE(testing::Message() << Fix);
  const std::size_t Failed = FailuresSoFar();
  EXPECT_TRUE(CoversItsToken(Bytes, Fix)) << "the fix does not replace its whole token alone";
  if (IsCountKind(Fix.Kind)) {
    EXPECT_TRUE(Fix.Help.size() >= Fix.Replacement.size() &&
                Fix.Help.compare(Fix.Help.size() - Fix.Replacement.size(), Fix.Replacement.size(),
                                 Fix.Replacement) == 0)
        << "the help says another count: " << Fix.Help;
  }
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", WithFixes(Bytes, {Fix}));
  minijson::Value After;
  ExpectJobAgrees(Dir.Folder(), "the file with the fix", TALDEVON_EXE, TALDEVON_EXPLAIN_EXE,
                  &After);
  if (After.Type != minijson::Value::Kind::Object)
    return false;
  EXPECT_GE(StopOrder(After), StopOrder(Before))
      << "the job goes worse with the fix: " << OutcomeOf(After) << " where the file gives "
      << OutcomeOf(Before);
  for (const minijson::Value *Item : DiagnosticsOf(After)) {
    if ((*Item)["kind"].Text != Fix.Kind)
      continue;
    if (IsCountKind(Fix.Kind))
      ADD_FAILURE() << "the fixed file still calls for a [" << Fix.Kind << "] warning";
    else if (!(*Item)["offset"].IsNull() && (*Item)["offset"].Unsigned() == Moved(Fix.Place, Fix))
      ADD_FAILURE() << "the fixed file still calls for the diagnostic at its place";
  }
  return FailuresSoFar() == Failed;
}

// The copy --fix=OUT writes is the file with every fix the report gives, and the status is
// the copy's own, 10 more when anything was fixed.
void ExpectTheCopyHasTheFixes(const ScratchFolder &Dir, const std::string &Bytes,
                              const std::vector<GivenFix> &Fixes) {
  const ProgramRun Run = Explain(Dir, {"--json", "--fix=fixed.dat", "Taldevon.DAT"});
  EXPECT_EQ(ReadFileBytes(Dir.Folder() / "fixed.dat"), WithFixes(Bytes, Fixes))
      << "the copy is not the file with the fixes given";
  try {
    const minijson::Value Copy = minijson::Parse(Run.Out);
    const int Status = Copy["outcome"].Text == "stop" ? 2 : Copy["warnings"].Items.empty() ? 0 : 1;
    EXPECT_EQ(Run.ExitCode, Status + (Fixes.empty() ? 0 : 10)) << Run.Err;
    EXPECT_EQ(Copy["file"].Text, "fixed.dat") << "the report is the copy's";
  } catch (const std::exception &Error) {
    ADD_FAILURE() << Error.what() << " in " << Run.Out << Run.Err;
  }
}

struct Figures {
  std::size_t Files = 0, Given = 0, Applied = 0, Right = 0;

  void Hold(const std::string &Bytes, const std::string &Label);
  void Report(const char *Of) const {
    testing::Test::RecordProperty("files", std::to_string(Files));
    testing::Test::RecordProperty("fixes_given", std::to_string(Given));
    testing::Test::RecordProperty("fixes_applied", std::to_string(Applied));
    testing::Test::RecordProperty("fixes_right", std::to_string(Right));
    std::cout << "fix-its on " << Of << ": " << Files << " files, " << Given << " given, "
              << Applied << " applied, " << Right << " right\n";
  }
};

void Figures::Hold(const std::string &Bytes, const std::string &Label) {
  SCOPED_TRACE(Label + ": " + testing::PrintToString(Bytes.substr(0, 300)));
  ++Files;
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", Bytes);
  minijson::Value Before;
  ExpectJobAgrees(Dir.Folder(), "the file", TALDEVON_EXE, TALDEVON_EXPLAIN_EXE, &Before);
  if (Before.Type != minijson::Value::Kind::Object)
    return;
  ExpectOnlyProvenFixesOffered(Before);
  const std::vector<GivenFix> Fixes = FixesGiven(Before);
  Given += Fixes.size();
  for (const GivenFix &Fix : Fixes) {
    ++Applied;
    Right += FixHolds(Bytes, Before, Fix) ? 1 : 0;
  }
  ExpectTheCopyHasTheFixes(Dir, Bytes, Fixes);
}

TEST(FixIt, EveryFixOnTheFuzzCorpusHolds) {
  Figures Seen;
  for (const fs::directory_entry &Entry : fs::directory_iterator(TALDEVON_FUZZ_CORPUS))
    if (Entry.is_regular_file())
      Seen.Hold(ReadFileBytes(Entry.path()).value_or(""), Entry.path().filename().string());
  EXPECT_GT(Seen.Files, 0u) << "no corpus at " << TALDEVON_FUZZ_CORPUS;
  Seen.Report("the fuzz corpus");
}

TEST(FixIt, EveryFixOnHostileFilesHolds) {
  Figures Seen;
  for (const NamedFile &File : HostileRectangleFiles())
    Seen.Hold(File.Bytes, File.Name);
  Seen.Report("hostile files");
}

TEST(FixIt, EveryFixOnSeededFaultyFilesHolds) {
  Figures Seen;
  for (unsigned Seed = 1; Seed <= 40; ++Seed) {
    std::mt19937 Random(Seed);
    Seen.Hold(FaultyRectangleFile(Random), "faulty file, seed " + std::to_string(Seed));
  }
  Seen.Report("seeded faulty files");
}

// Fixes once given that made the job go worse or said a count the job would not read: each
// help now says what the job would do, and a fix comes only where it holds.
TEST(FixIt, FixesOnceWronglyGiven) {
  const struct {
    const char *Name;
    std::string Bytes;
    const char *Kind;
    std::string Help;
    std::optional<GivenFix> Fix;
  } Cases[] = {
      {"a count of 0 before a malformed line", "0\n1 x\n0 0 1 1\n", "count-not-positive",
       "with a larger count, the job would read 0 rectangles, then stop at 2:3, where 'x' is not "
       "a valid number: mend that first",
       std::nullopt},
      {"a count of 35 characters", "00000000000000000000000000000000001\n0 0 1 1\n",
       "count-not-positive",
       "the file holds 1 rectangle: if all of them are meant, make the count 1",
       GivenFix{"count-not-positive", 0, 0, 35, "1", ""}},
      {"a mark whose removal lets the job read a malformed number", "2\n0 0 1 1\n\x1ahello\n",
       "end-of-file-mark",
       "remove the byte 26 if the rest of the file is meant to be read; not offered as a fix: "
       "with it, the job would stop with run-time error 106 at the check of rectangle 2's first "
       "corner, line 3, column 2, where 'hello' is not a valid number: mend that too",
       std::nullopt},
      {"a rectangle spread over two lines", "1\n0 0 1 1\n2\n2 3 3\n4 4 5 5\n", "unread-rectangles",
       "the file holds 3 rectangles: if all of them are meant, make the count 3",
       GivenFix{"unread-rectangles", 0, 0, 1, "3", ""}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ScratchFolder Dir;
    Dir.Write("Taldevon.DAT", Case.Bytes);
    const ProgramRun Text = Explain(Dir, {"--color=never"});
    EXPECT_TRUE(Holds(Text.Out, std::string(1, '[').append(Case.Kind).append("]\n"))) << Text.Out;
    EXPECT_TRUE(Holds(Text.Out, "\nhelp: " + Case.Help + "\n")) << Text.Out;
    const minijson::Value Report = minijson::Parse(Explain(Dir, {"--json"}).Out);
    const std::vector<GivenFix> Fixes = FixesGiven(Report);
    ASSERT_EQ(Fixes.size(), Case.Fix ? 1u : 0u);
    if (Case.Fix) {
      EXPECT_EQ(Fixes[0].Kind, Case.Fix->Kind);
      EXPECT_EQ(Fixes[0].Offset, Case.Fix->Offset);
      EXPECT_EQ(Fixes[0].Length, Case.Fix->Length);
      EXPECT_EQ(Fixes[0].Replacement, Case.Fix->Replacement);
    }
  }
}

} // namespace
