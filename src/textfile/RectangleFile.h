// The reading of the rectangle file, statement by statement: the one place that says in which
// order the count, the line skips and the corners are read, where each statement ends, and
// what a count beyond the reader's capacity does. The job runs it to fill its tables and stops
// at a failed check; the explainer runs it to see the file exactly as the job does.
#pragma once

#include <cstdint>

#include "common/Compiler.h"
#include "textfile/TextFile.h"

// The numbers of the file in reading order: the count, then each rectangle's four.
enum class NumberRole { Count, X1, Y1, X2, Y2 };

// A count beyond Capacity fails its statement with Error, overriding whatever failed before in
// it: dropping the surplus rectangles would give a wrong area without a word. Out of line on
// purpose, as is the corner statement below: a branch next to a check lets the compiler copy
// the check into both paths, and then one check would report two addresses.
TALDEVON_NOINLINE void RefuseCountAbove(std::int32_t Count, std::int32_t Capacity,
                                        std::int32_t Error);

// What a reader of the rectangle file supplies. The job's calls compile to nothing but its
// checks; the explainer's watch.
//
//   static constexpr bool WantsTokens = false;
//       optional: a reader that says so is handed no token, and its numbers are read by the
//       ReadNumber that keeps no token's bytes. Without it, a reader is handed every token.
//   void NumberRead(NumberRole Role, std::int32_t Rectangle, const TokenRead &Token,
//                   std::int64_t End);
//       after each ReadNumber, for a reader that wants tokens: the token it took, converted
//       once, and the read offset after it.
//   void LineSkipped(std::int32_t Rectangle, std::int64_t Start, std::int64_t End);
//       after each SkipLine: Rectangle 0 after the count, k after rectangle k's numbers.
//   void CornerRead(std::int32_t Corner, std::int32_t X, std::int32_t Y);
//       within a corner's statement, once its numbers are read (and before its check).
//   bool Opened(); bool Counted(std::int32_t Count); bool CornerChecked(std::int32_t Corner);
//   bool Closed();
//       at the end of each statement, where the job checks. False ends the reading there; the
//       job's never return false, since a failed check ends the process.
//   void Closing(TextFile &File);
//       after the last rectangle, before the close: the file is still open.
template <typename Reader> constexpr bool WantsTokens() {
  if constexpr (requires { Reader::WantsTokens; })
    return Reader::WantsTokens;
  else
    return true;
}

template <typename Reader> class RectangleFileReading {
public:
  RectangleFileReading(TextFile &Text, Reader &Statements) : File(Text), Each(Statements) {}

  // Reads the file Name into the reader, taking at most Capacity rectangles; Tap, when there is
  // one, hears of every byte the text file takes from the host.
  void Run(const char *Name, std::int32_t Capacity, std::int32_t BeyondCapacity, ByteTap *Tap) {
    BindName(File, Name);
    File.Tap = Tap;
    OpenForReading(File);
    if (!Each.Opened())
      return;

    const std::int32_t Count = Number(NumberRole::Count, 0);
    Skip(0);
    // A count beyond the tables stops here, before any corner is read.
    RefuseCountAbove(Count, Capacity, BeyondCapacity);
    if (!Each.Counted(Count))
      return;

    // A count of zero or less holds no rectangles, also where doubling it would wrap.
    const std::int32_t Corners = Count > 0 ? Count + Count : 0;
    for (std::int32_t Corner = 1; Corner <= Corners; ++Corner) {
      ReadCorner(Corner);
      if (!Each.CornerChecked(Corner))
        return;
    }

    Each.Closing(File);
    CloseText(File);
    Each.Closed();
  }

private:
  TextFile &File;
  Reader &Each;

  std::int32_t Number(NumberRole Role, std::int32_t Rectangle) {
    if constexpr (WantsTokens<Reader>()) {
      TokenRead Token;
      const std::int32_t Value = ReadNumber(File, Token);
      Each.NumberRead(Role, Rectangle, Token, ReadOffset(File));
      return Value;
    } else {
      return ReadNumber(File);
    }
  }

  void Skip(std::int32_t Rectangle) {
    const std::int64_t Start = ReadOffset(File);
    SkipLine(File);
    Each.LineSkipped(Rectangle, Start, ReadOffset(File));
  }

  // One statement: both numbers of a corner and, after a rectangle's second corner, the rest of
  // its line.
  TALDEVON_NOINLINE void ReadCorner(std::int32_t Corner) {
    const bool Second = Corner % 2 == 0;
    const std::int32_t Rectangle = (Corner + 1) / 2;
    const std::int32_t X = Number(Second ? NumberRole::X2 : NumberRole::X1, Rectangle);
    const std::int32_t Y = Number(Second ? NumberRole::Y2 : NumberRole::Y1, Rectangle);
    if (Second)
      Skip(Rectangle);
    Each.CornerRead(Corner, X, Y);
  }
};

template <typename Reader>
void ReadRectangleFile(TextFile &File, const char *Name, std::int32_t Capacity,
                       std::int32_t BeyondCapacity, Reader &Each, ByteTap *Tap = nullptr) {
  RectangleFileReading<Reader>(File, Each).Run(Name, Capacity, BeyondCapacity, Tap);
}
