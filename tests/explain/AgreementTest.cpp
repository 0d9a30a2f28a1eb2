// The explainer's prediction against the built job, on every rectangle file the project has:
// the fuzz corpus, the example, the external cases, hostile files and seeded random ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ExplainAgreement.h"

namespace {

using namespace explain;

// Each call works in a fresh ScratchFolder, so no file from an earlier case is left beside the
// next one. The bytes always go under the one name Taldevon.DAT, and the label is what names the
// case.
void ExpectAgreesOn(const std::string &Bytes, const std::string &Label) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", Bytes);
  ExpectJobAgrees(Dir.Folder(), Label, TALDEVON_EXE, TALDEVON_EXPLAIN_EXE);
}

// Gathers every regular file at any depth below Folder, or only those whose file name equals Only
// exactly; directories are passed over. The error_code makes a folder that cannot be opened give
// an empty list instead of an exception, so each caller decides what empty means.
std::vector<fs::path> FilesUnder(const fs::path &Folder, const char *Only = nullptr) {
  std::vector<fs::path> Files;
  std::error_code Error;
  for (const fs::directory_entry &Entry : fs::recursive_directory_iterator(Folder, Error))
    if (Entry.is_regular_file() && (Only == nullptr || Entry.path().filename() == Only))
      Files.push_back(Entry.path());
  // Directory iteration order is unspecified, so sorting keeps the cases, and any failures, in one
  // order on every machine.
  std::sort(Files.begin(), Files.end());
  return Files;
}

TEST(ExplainAgreement, FuzzCorpusAndExample) {
  std::vector<fs::path> Files = FilesUnder(TALDEVON_FUZZ_CORPUS);
  // An empty corpus fails rather than passing with nothing checked; the example is added only
  // after this check, so it alone cannot satisfy it.
  ASSERT_FALSE(Files.empty());
  Files.push_back(fs::path(TALDEVON_EXAMPLES) / "Taldevon.DAT");
  for (const fs::path &File : Files)
    ExpectAgreesOn(ReadFileBytes(File).value(), File.string());
}

TEST(ExplainAgreement, ExternalCases) {
  std::vector<fs::path> Files = FilesUnder(TALDEVON_CASES_EXTERNAL, "Taldevon.DAT");
  // Unlike the corpus, the external cases may be absent, so finding none skips the test rather
  // than failing it.
  if (Files.empty())
    GTEST_SKIP() << "no external cases at " << TALDEVON_CASES_EXTERNAL
                 << " (the shared folder is not beside this checkout)";
  for (const fs::path &File : Files)
    ExpectAgreesOn(ReadFileBytes(File).value(), File.string());
}

TEST(ExplainAgreement, MissingFileAndFolder) {
  {
    ScratchFolder Dir;
    ExpectJobAgrees(Dir.Folder(), "no Taldevon.DAT", TALDEVON_EXE, TALDEVON_EXPLAIN_EXE);
  }
  ScratchFolder Dir;
  fs::create_directory(Dir.Folder() / "Taldevon.DAT");
  ExpectJobAgrees(Dir.Folder(), "Taldevon.DAT is a folder", TALDEVON_EXE, TALDEVON_EXPLAIN_EXE);
}

TEST(ExplainAgreement, HostileFiles) {
  // Forty digits, more than the 32 characters the job reads as one number; "token of exactly 32"
  // below sits on that bound with 31 zeros and a 3.
  const std::string Run40(40, '7');
  // The Ctrl-Z literals end right after \x1a because a hex escape takes every hex digit that
  // follows, and "\x1a5" would draw the 5 into it; the NUL case gives its length, 9, since a
  // literal stops at its first NUL.
  const std::pair<const char *, std::string> Cases[] = {
      {"empty", ""},
      {"separators only", " \t\r\n\f\v"},
      {"count of capacity with one rectangle", "10000\n0 0 1 1\n"},
      {"count beyond capacity", "10001\n"},
      {"count beyond capacity after a bad token", "x 10001\n"},
      {"count whose double wraps", "-1073741825\n0 0 1 1\n"},
      {"count as hex minus one", "$FFFFFFFF\n0 0 1 1\n"},
      {"largest count", "2147483647\n"},
      {"bad token after the count", "1 junk\n0 0 2 2\n"},
      {"bad first corner", "1\n0 0.5 2 2\n"},
      {"bad second corner after missing", "2\n0 0 2 2\n1 1 - \n"},
      {"two bad numbers in one corner", "1\n1 1 a b\n"},
      {"bad number after the rectangles", "1\n0 0 2 2 zz\nzz\n"},
      {"CR-only lines", "2\r0 0 1 1\r2 2 4 4\r"},
      {"Ctrl-Z in a token", "1\n0 0 5\x1a"
                            "5\n"},
      {"Ctrl-Z before the count", "\x1a"
                                  "1\n0 0 1 1\n"},
      {"NUL and high bytes", std::string("1\n0\0 0 \xff\n", 9)},
      {"long run at the count", Run40 + "\n"},
      {"long run of zeros", "1\n0 0 " + std::string(35, '0') + "9 9\n"},
      {"token of exactly 32", "1\n0 0 " + std::string(31, '0') + "3 3\n"},
      {"hex limits", "1\n-$80000000 $80000000 $7FFFFFFF -$7FFFFFFF\n"},
      {"out of range decimal", "1\n0 0 2147483648 1\n"},
      {"wrapping area", "2\n-2147483648 -2147483648 2147483647 2147483647\n0 0 1 1\n"},
  };
  for (const auto &[Label, Bytes] : Cases)
    ExpectAgreesOn(Bytes, Label);
}

// Files assembled from the pieces that make the reading rules interesting, at random but
// reproducibly: the seed is in every failure's label.
std::string RandomFile(std::mt19937 &Random) {
  static const char *const Tokens[] = {
      "0",   "1",    "-1",  "7",          "+3",          "$1F",        "x10",
      "0X2", "-$10", "007", "2147483647", "-2147483648", "$FFFFFFFF",  "5",
      "12",  "1.5",  "-",   "0x",         "abc",         "99999999999"};
  // Ten entries for the draw of 0 to 9; the space is listed three times, so it comes up three
  // times as often as each other separator.
  static const std::string Separators[] = {
      " ", " ", " ", "\t", "\n", "\r\n", "\r", "\n\n", std::string(1, '\0'), "\f"};
  std::uniform_int_distribution<int> Pick(0, 99);
  std::string Out = std::to_string(std::uniform_int_distribution<int>(-2, 6)(Random)) + "\n";
  int Pieces = std::uniform_int_distribution<int>(0, 40)(Random);
  for (int Piece = 0; Piece < Pieces; ++Piece) {
    // A roll of 0 to 99 picks the piece: 0-1 a Ctrl-Z byte, 2-3 a run of 30 to 40 ones, 4-19 one
    // of the twenty tokens, 20-99 a decimal from -20 to 20.
    int Roll = Pick(Random);
    if (Roll < 2)
      Out += '\x1a';
    else if (Roll < 4)
      Out += std::string(std::uniform_int_distribution<int>(30, 40)(Random), '1');
    else if (Roll < 20)
      Out += Tokens[std::uniform_int_distribution<int>(0, 19)(Random)];
    else
      Out += std::to_string(std::uniform_int_distribution<int>(-20, 20)(Random));
    Out += Separators[std::uniform_int_distribution<int>(0, 9)(Random)];
  }
  return Out;
}

TEST(ExplainAgreement, SeededRandomFiles) {
  for (unsigned Seed = 1; Seed <= 120; ++Seed) {
    // A fresh engine for each seed makes each file depend on its seed alone, so one failing seed
    // can be rerun without the ones before it.
    std::mt19937 Random(Seed);
    ExpectAgreesOn(RandomFile(Random), "random file, seed " + std::to_string(Seed));
  }
}

} // namespace
