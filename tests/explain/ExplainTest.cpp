// The explanation of small rectangle files: what the job would do, and each diagnostic's place
// and kind.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ExplainAgreement.h"
#include "ExplainInProcess.h"
#include "explain/Explain.h"
#include "support/RectangleSets.h"

namespace {

using namespace explain;
namespace fs = std::filesystem;

// The place and kind of one diagnostic, as plain values, so that a whole list can be compared in
// one EXPECT_EQ; the defaulted == compares all three fields.
struct Placed {
  std::int32_t Line;
  std::int32_t Column;
  std::string KindText;
  bool operator==(const Placed &Other) const = default;
};

// Prints a place as "line:column kind", so that a failed comparison shows which diagnostic
// differs.
std::ostream &operator<<(std::ostream &Out, const Placed &Item) {
  return Out << Item.Line << ":" << Item.Column << " " << Item.KindText;
}

// Keeps the order of Explained.Diagnostics, so the expected lists below are ordered too. Line and
// column are narrowed to 32 bits to match Placed.
std::vector<Placed> PlacesOf(const Explanation &Explained) {
  std::vector<Placed> Places;
  for (const Diagnostic &Item : Explained.Diagnostics)
    Places.push_back({static_cast<std::int32_t>(Item.At.Line),
                      static_cast<std::int32_t>(Item.At.Column), KindName(Item.Which)});
  return Places;
}

// Area is the exact union area the explanation must give. Diagnostics are the places and kinds
// expected, in order.
struct ResultCase {
  const char *Name;
  std::string Bytes;
  std::uint64_t Area;
  std::vector<Placed> Diagnostics;
};

// Every case here ends in a result, not a stop. Worked areas: 0 0 2 2 and 1 1 3 3 each cover 4 and
// overlap in 1, giving 7. The reversed 5 5 1 1 covers 4 by 4, giving 16. The full 32-bit square is
// (2^32-1)^2 = 2^64 - 2^33 + 1 = 18446744065119617025. Its diagnostic's place 0:0 is no place in
// the file.
TEST(ExplainFile, ResultsAndTheirWarnings) {
  // A run of 32 zeros; the cases below put more characters straight after it, so the run is longer
  // than one token.
  const std::string Zeros32(32, '0');
  const std::vector<ResultCase> Cases = {
      {"clean, CR LF and LF", "2\n0 0 2 2\r\n1 1 3 3\n", 7, {}},
      {"words after the numbers are no hazard", "1 rectangle\n0 0 1 1 comment\n", 1, {}},
      {"CR-only line ends", "2\r0 0 1 1\r2 2 4 4\r", 0, {{1, 2, "lone-carriage-return"}}},
      {"count smaller than the rectangles",
       "1\n0 0 1 1\n2 2 3 3\n",
       1,
       {{3, 1, "unread-rectangles"}}},
      {"count of zero with rectangles after it", "0\n0 0 1 1\n", 0, {{1, 1, "count-not-positive"}}},
      {"negative count with rectangles after it",
       "  -3 \n0 0 1 1\n",
       0,
       {{1, 3, "count-not-positive"}}},
      {"missing numbers at the end", "1\n0 0 5\n", 0, {{3, 1, "missing-numbers"}}},
      {"a long run read as two numbers", "1\n0 0 " + Zeros32 + "5 5\n", 0, {{2, 5, "split-token"}}},
      {"a long run cut at the line skip",
       "1\n0 0 1 " + Zeros32 + "02\n",
       0,
       {{2, 7, "split-token"}}},
      {"Ctrl-Z after the last rectangle read",
       "1\n0 0 2 2\n\x1a"
       "0 0 1 1\n",
       4,
       {{3, 1, "end-of-file-mark"}}},
      {"Ctrl-Z cuts a rectangle off",
       "2\n0 0 2 2\n\x1a"
       "1 1 3 3\n",
       4,
       {{3, 1, "end-of-file-mark"}}},
      {"reversed corners", "1\n5 5 1 1\n", 16, {{2, 1, "reversed-corners"}}},
      {"zero width", "1\n1 1 1 5\n", 0, {{2, 1, "empty-rectangle"}}},
      {"extra numbers after a rectangle", "1\n0 0 1 1 2 2\n", 1, {{2, 9, "extra-numbers"}}},
      // The job would read the first 32 characters as one number, and those are no number.
      {"a long run after a rectangle that is no number",
       "1\n0 0 1 1 " + std::string(31, '0') + "x123\n",
       1,
       {}},
      {"a rectangle on the count line", "1 0 0 1 1\n2 2 3 3\n", 1, {{1, 3, "extra-numbers"}}},
      {"area beyond 32 bits",
       "1\n-2147483648 -2147483648 2147483647 2147483647\n",
       18446744065119617025u,
       {{0, 0, "area-wraps"}}},
  };
  for (const ResultCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Explanation Explained = ExplainBytes(Case.Bytes);
    EXPECT_FALSE(Explained.Stops);
    EXPECT_EQ(Explained.ExactArea, Case.Area);
    EXPECT_EQ(PlacesOf(Explained), Case.Diagnostics);
    // The status is 0 when there is no diagnostic and 1 when there are warnings but a result.
    EXPECT_EQ(ExplainStatus(Explained), Case.Diagnostics.empty() ? 0 : 1);
  }
}

// Number is the stop's number, as in the cases: 201 for a count beyond capacity, 106 for a
// malformed number. Token is the text that was not a number, and it is empty when no token caused
// the stop.
struct StopCase {
  const char *Name;
  std::string Bytes;
  std::int32_t Number;
  Check Which;
  std::int32_t Rectangle;
  std::int32_t Line, Column;
  const char *Kind;
  const char *Token;
};

TEST(ExplainFile, StopsWithTheirCheckAndPlace) {
  const std::vector<StopCase> Cases = {
      {"count beyond capacity", "10001\n0 0 1 1\n", 201, Check::Count, 0, 1, 1, "capacity", ""},
      {"words after a count beyond capacity", "10001 x\n", 201, Check::Count, 0, 1, 1, "capacity",
       ""},
      {"malformed count", "\n  abc\n", 106, Check::Count, 0, 2, 3, "malformed-number", "abc"},
      {"malformed first corner", "1\n0 x 1 1\n", 106, Check::FirstCorner, 1, 2, 3,
       "malformed-number", "x"},
      {"malformed second corner", "2\n0 0 1 1\n0 0 1 1.5\n", 106, Check::SecondCorner, 2, 3, 7,
       "malformed-number", "1.5"},
      {"the first of two bad numbers in a statement", "1\n0 0 a b\n", 106, Check::SecondCorner, 1,
       2, 5, "malformed-number", "a"},
      // A number read as another than it says, or cut from a longer run, where the job stops:
      // the stop is all there is to say of it.
      {"a count beyond capacity as a negated hexadecimal number", "-$FFFFD8EF\n0 0 1 1\n", 201,
       Check::Count, 0, 1, 1, "capacity", ""},
      {"a count beyond capacity cut from a longer run", std::string(27, '0') + "100015\n", 201,
       Check::Count, 0, 1, 1, "capacity", ""},
  };
  for (const StopCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Explanation Explained = ExplainBytes(Case.Bytes);
    // This is an ASSERT, so that the stop's fields are never checked on an explanation that gives
    // a result.
    ASSERT_TRUE(Explained.Stops);
    EXPECT_EQ(Explained.StopNumber, Case.Number);
    EXPECT_EQ(Explained.StopCheck, Case.Which);
    EXPECT_EQ(Explained.StopRectangle, Case.Rectangle);
    EXPECT_EQ(Explained.StopAt.Line, Case.Line);
    EXPECT_EQ(Explained.StopAt.Column, Case.Column);
    EXPECT_EQ(Explained.StopToken, Case.Token);
    // The stop's own error is always the last diagnostic, at the stop's place, so at least one
    // diagnostic must exist.
    ASSERT_FALSE(Explained.Diagnostics.empty());
    EXPECT_EQ(PlacesOf(Explained).back(), (Placed{Case.Line, Case.Column, Case.Kind}));
    EXPECT_TRUE(IsError(Explained.Diagnostics.back().Which));
    // Nothing at or after the place where the job stops is the job's: it never reads it.
    for (std::size_t Index = 0; Index + 1 < Explained.Diagnostics.size(); ++Index)
      EXPECT_LT(Explained.Diagnostics[Index].At.Offset, Explained.StopAt.Offset)
          << PlacesOf(Explained)[Index];
    // Any stop gives status 2, above the 1 for warnings.
    EXPECT_EQ(ExplainStatus(Explained), 2);
  }
}

TEST(ExplainFile, MissingFileAndFolderStopAtTheOpenWithTheHostsWords) {
  ScratchFolder Dir;
  fs::create_directory(Dir.Folder() / "folder");
  const std::pair<const char *, std::int32_t> Cases[] = {{"absent", 2}, {"folder", 21}};
  for (const auto &[Name, Code] : Cases) {
    SCOPED_TRACE(Name);
    Explanation Explained = ExplainFile((Dir.Folder() / Name).c_str());
    ASSERT_TRUE(Explained.Stops);
    EXPECT_EQ(Explained.StopNumber, Code);
    EXPECT_EQ(Explained.StopCheck, Check::Open);
    EXPECT_EQ(Explained.StopAt.Line, 0);
    EXPECT_FALSE(Explained.HostMessage.empty());
    // ASSERT ends this case here if the list differs.
    ASSERT_EQ(PlacesOf(Explained), (std::vector<Placed>{{0, 0, "host-error"}}));
  }
}

TEST(ExplainFile, WarningsBeforeAStopAreKept) {
  Explanation Explained = ExplainBytes("2\n5 5 1 1\n0 0 1 x\n");
  ASSERT_TRUE(Explained.Stops);
  EXPECT_EQ(PlacesOf(Explained),
            (std::vector<Placed>{{2, 1, "reversed-corners"}, {3, 7, "malformed-number"}}));
}

// A file larger than the text file's buffer: places stay right across refills.
TEST(ExplainFile, PlacesHoldAcrossManyBuffers) {
  std::string Bytes = "300\n";
  for (int Index = 0; Index < 299; ++Index)
    Bytes += std::to_string(Index) + " 0 " + std::to_string(Index + 1) + " 1\n";
  Bytes += "1 1 1 zz\n";
  Explanation Explained = ExplainBytes(Bytes);
  ASSERT_TRUE(Explained.Stops);
  EXPECT_EQ(Explained.StopRectangle, 300);
  EXPECT_EQ(Explained.StopAt.Line, 301);
  EXPECT_EQ(Explained.StopAt.Column, 7);
  EXPECT_EQ(Explained.StopToken, "zz");
}

// Compares the union area with a brute count of unit cells on the grid from -6 to 6. A fixed seed
// makes every round repeat the same way.
TEST(ExactUnionArea, MatchesACellCountOnSmallCoordinates) {
  std::mt19937 Random(12);
  std::uniform_int_distribution<int> Coordinate(-6, 6);
  for (int Round = 0; Round < 300; ++Round) {
    std::vector<ReadRectangle> Rectangles;
    // Zero rectangles can be drawn, and an empty list must give an area of 0.
    int Count = std::uniform_int_distribution<int>(0, 6)(Random);
    Rectangles.reserve(static_cast<std::size_t>(Count));
    for (int Index = 0; Index < Count; ++Index)
      Rectangles.push_back(
          {Coordinate(Random), Coordinate(Random), Coordinate(Random), Coordinate(Random), 0});
    std::uint64_t Cells = 0;
    // Cells [X, X+1) by [Y, Y+1) with X and Y from -6 to 5 cover the whole square from -6 to 6.
    // Each coordinate lies in that square.
    for (int X = -6; X < 6; ++X)
      for (int Y = -6; Y < 6; ++Y)
        for (const ReadRectangle &Each : Rectangles)
          if (std::min(Each.X1, Each.X2) <= X && X < std::max(Each.X1, Each.X2) &&
              std::min(Each.Y1, Each.Y2) <= Y && Y < std::max(Each.Y1, Each.Y2)) {
            ++Cells;
            // The break counts a cell once, however many rectangles cover it.
            break;
          }
    ASSERT_EQ(ExactUnionArea(Rectangles), Cells) << "round " << Round;
  }
}

// The first rectangle covers the whole 32-bit plane. The second lies inside it, and so does the
// third, which has reversed corners; neither adds area.
TEST(ExactUnionArea, WholePlaneDoesNotWrap) {
  std::vector<ReadRectangle> Plane = {
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0}, {0, 0, 5, 5, 0}, {INT32_MAX, 0, 0, 9, 0}};
  // (2^32-1)^2 fits in 64 bits but not in 32, so this fails if the area is summed in 32 bits.
  EXPECT_EQ(ExactUnionArea(Plane), std::uint64_t{0xFFFFFFFF} * 0xFFFFFFFF);
}

} // namespace
