// The explainer's side of the rectangle file's reading: the job's own reading routine runs over
// the job's own text file, and what it reports of each number, line skip and statement is turned
// into the job's outcome, the rectangles it reads and the warnings about the file. Values and
// failures come from the text file alone; the bytes it delivers only give places and quotes.
#include <algorithm>
#include <string>

#include "explain/Explain.h"
#include "explain/Malformed.h"
#include "job/Limits.h"
#include "platform/Host.h"
#include "textfile/RectangleFile.h"
#include "textfile/RuntimeStop.h"
#include "textfile/TextFile.h"

namespace {

// The tail read after the job's last read, for warnings about what it leaves unread, is
// bounded: a device that never ends must not keep the explanation from finishing.
constexpr std::size_t TailLimit = std::size_t{16} << 20;

bool IsSeparator(std::uint8_t Byte) { return Byte <= 32; }

const char *const RoleNames[] = {"the count", "x1", "y1", "x2", "y2"};

class ExplainedReading final : public ByteTap {
public:
  explicit ExplainedReading(Explanation &Explained) : Out(Explained) {}

  // The reader's side of the reading routine.
  void NumberRead(NumberRole Role, std::int32_t Rectangle, std::int32_t Value, std::int64_t Start,
                  std::int64_t End);
  void LineSkipped(std::int32_t Rectangle, std::int64_t Start, std::int64_t End);
  bool Opened() { return Checked(Check::Open, 0); }
  bool Counted(std::int32_t Count);
  void CornerRead(std::int32_t Corner, std::int32_t X, std::int32_t Y);
  bool CornerChecked(std::int32_t Corner);
  void Closing(TextFile &File);
  bool Closed();

  // What the text file takes from the host.
  void Delivered(const std::uint8_t *Bytes, std::int32_t Count) override {
    Seen.insert(Seen.end(), Bytes, Bytes + Count);
  }

  // After the reading: the warnings that need all of it, in order.
  void Finish();
  const std::vector<std::uint8_t> &Bytes() const { return Seen; }

private:
  Explanation &Out;
  std::vector<std::uint8_t> Seen;
  // The failure of the statement at hand that the next check will meet: the last one, with
  // where it happened and, for a malformed number, the token.
  std::int32_t Pending = 0;
  std::size_t PendingOffset = NoPlace;
  std::string PendingToken;
  std::size_t CountOffset = 0;
  std::size_t FirstCornerOffset = 0;
  // The corner the statement at hand has read, and the first corner of its rectangle.
  std::int32_t CornerX = 0, CornerY = 0, FirstX = 0, FirstY = 0;
  // The first number the file ends before, and how many more.
  std::size_t MissingOffset = NoPlace;
  std::string MissingWhat;
  std::int32_t MissingCount = 0;
  // Tokens of MaxTokenLength bytes, maybe the first pieces of longer runs, and the rectangle
  // (0 for the count) that read each.
  struct FullToken {
    std::size_t Start;
    std::int32_t Rectangle;
  };
  std::vector<FullToken> FullTokens;
  // The rectangle of the first missing number (0 for the count), and the rectangles read that
  // call for a warning of their own: those the missing numbers made are their cause's.
  std::int32_t FirstMissingRectangle = 0;
  struct OddRectangle {
    std::int32_t Number;
    ReadRectangle Read;
    std::size_t End;        // just after its last number
    bool Explained = false; // by a cause of which it is a note
  };
  std::vector<OddRectangle> OddRectangles;
  std::size_t LastNumberEnd = 0;
  // The malformed numbers of the statement at hand: all of them are named at a stop.
  std::vector<std::size_t> Malformed;
  // Where the job stops reading, once it has all its rectangles, and where a byte 26 ends the
  // file for it (the length of what was read when there is none).
  std::size_t Final = 0;
  std::size_t Visible = 0;

  void Fail(std::int32_t Code, std::size_t Offset, std::string Token);
  bool Checked(Check Which, std::int32_t Rectangle);
  std::string Quoted(std::size_t Start, std::size_t End) const;
  std::size_t RunEnd(std::size_t Start) const;
  Diagnostic &Warn(std::size_t Offset, std::size_t Length, const char *Kind, std::string Message);
  std::size_t LoneCarriageReturns(std::size_t Limit, std::size_t &First) const;
  std::int32_t RectangleLinesFrom(std::size_t Start) const;
  std::string Missing() const;

  void WarnExtraNumbers(std::int32_t Rectangle, std::size_t Start, std::size_t End);
  void WarnReversedCorners(const OddRectangle &Odd);
  void WarnEmptyRectangle(const OddRectangle &Odd);
  void WarnUnreadRest();
  void WarnEndOfFileMark(bool CutShort);
  void WarnMissingNumbers();
  void WarnSplitTokens(std::size_t Limit);
  void NoteAsConsequence(std::size_t Cause, std::size_t From, std::size_t To,
                         std::int32_t Rectangle);
  void WarnLoneCarriageReturns(std::size_t Limit, bool CutShort);
  void WarnAreaWraps();
  void ReportStop();
};

std::string ExplainedReading::Quoted(std::size_t Start, std::size_t End) const {
  return std::string(Seen.begin() + static_cast<std::ptrdiff_t>(Start),
                     Seen.begin() + static_cast<std::ptrdiff_t>(End));
}

Diagnostic &ExplainedReading::Warn(std::size_t Offset, std::size_t Length, const char *Kind,
                                   std::string Message) {
  Out.Diagnostics.push_back({Offset, Length, 0, 0, false, Kind, std::move(Message)});
  return Out.Diagnostics.back();
}

// The end of the run of non-separators from Start: a token as the file holds it, however long.
std::size_t ExplainedReading::RunEnd(std::size_t Start) const {
  std::size_t End = Start;
  while (End < Seen.size() && !IsSeparator(Seen[End]))
    ++End;
  return End;
}

// A later failure of the same statement replaces an earlier one, as it does for the job.
void ExplainedReading::Fail(std::int32_t Code, std::size_t Offset, std::string Token) {
  Pending = Code;
  PendingOffset = Offset;
  PendingToken = std::move(Token);
}

void ExplainedReading::NumberRead(NumberRole Role, std::int32_t Rectangle, std::int32_t,
                                  std::int64_t Start, std::int64_t End) {
  auto First = static_cast<std::size_t>(Start), Last = static_cast<std::size_t>(End);
  while (First < Last && IsSeparator(Seen[First]))
    ++First;
  LastNumberEnd = Last;
  if (Role == NumberRole::Count)
    CountOffset = First;
  else if (Role == NumberRole::X1)
    FirstCornerOffset = First;
  if (const std::int32_t Code = TakeFailure()) {
    Fail(Code, First, Quoted(First, Last));
    if (Code == InvalidNumberError)
      Malformed.push_back(First);
  } else if (First == Last) {
    if (MissingCount++ == 0) {
      MissingOffset = Last;
      FirstMissingRectangle = Rectangle;
      MissingWhat = RoleNames[static_cast<int>(Role)];
      if (Role != NumberRole::Count)
        MissingWhat += " of rectangle " + std::to_string(Rectangle);
    }
  } else if (Last - First == static_cast<std::size_t>(MaxTokenLength)) {
    FullTokens.push_back({First, Rectangle});
  }
}

void ExplainedReading::LineSkipped(std::int32_t Rectangle, std::int64_t Start, std::int64_t End) {
  if (const std::int32_t Code = TakeFailure())
    Fail(Code, static_cast<std::size_t>(End), "");
  else
    WarnExtraNumbers(Rectangle, static_cast<std::size_t>(Start), static_cast<std::size_t>(End));
}

bool ExplainedReading::Counted(std::int32_t Count) {
  Out.Count = Count;
  // The refusal of a count beyond the tables is the statement's last failure when it comes.
  if (const std::int32_t Code = TakeFailure())
    Fail(Code, CountOffset, "");
  return Checked(Check::Count, 0);
}

void ExplainedReading::CornerRead(std::int32_t, std::int32_t X, std::int32_t Y) {
  CornerX = X;
  CornerY = Y;
}

bool ExplainedReading::CornerChecked(std::int32_t Corner) {
  const std::int32_t Rectangle = (Corner + 1) / 2;
  if (!Checked(Corner % 2 == 0 ? Check::SecondCorner : Check::FirstCorner, Rectangle))
    return false;
  if (Corner % 2 != 0) {
    FirstX = CornerX;
    FirstY = CornerY;
    return true;
  }
  const ReadRectangle Read{FirstX, FirstY, CornerX, CornerY, FirstCornerOffset};
  Out.Rectangles.push_back(Read);
  if (Read.X1 >= Read.X2 || Read.Y1 >= Read.Y2)
    OddRectangles.push_back({Rectangle, Read, LastNumberEnd});
  return true;
}

// The bytes after the job's last read, past the text file, which stays as the job leaves it.
void ExplainedReading::Closing(TextFile &File) {
  Final = static_cast<std::size_t>(ReadOffset(File));
  std::uint8_t Chunk[4096];
  for (std::size_t Taken = 0; Taken < TailLimit;) {
    std::int32_t Got = 0;
    if (ReadPastTextFile(File, Chunk, sizeof Chunk, &Got) != 0 || Got <= 0)
      break;
    Seen.insert(Seen.end(), Chunk, Chunk + std::min<std::int32_t>(Got, sizeof Chunk));
    Taken += static_cast<std::size_t>(Got);
  }
}

bool ExplainedReading::Closed() {
  if (const std::int32_t Code = TakeFailure())
    Fail(Code, NoPlace, "");
  return Checked(Check::Close, 0);
}

// The job's check: a pending failure stops the reading here.
bool ExplainedReading::Checked(Check Which, std::int32_t Rectangle) {
  if (const std::int32_t Code = TakeFailure())
    Fail(Code, NoPlace, "");
  if (Pending == 0) {
    Malformed.clear();
    return true;
  }
  Out.Stops = true;
  Out.StopCode = Pending;
  Out.StopNumber = Pending & 0xFF;
  Out.StopCheck = Which;
  Out.StopRectangle = Rectangle;
  Out.StopOffset = PendingOffset;
  if (Pending == InvalidNumberError)
    Out.StopToken = PendingToken;
  return false;
}

void ExplainedReading::WarnExtraNumbers(std::int32_t Rectangle, std::size_t Start,
                                        std::size_t End) {
  std::size_t Position = Start;
  // The rest of a run that was cut into tokens is the split-token warning's, not this one's.
  while (Position < End && Position > 0 && !IsSeparator(Seen[Position - 1]) &&
         !IsSeparator(Seen[Position]))
    ++Position;
  std::int32_t Numbers = 0;
  std::size_t First = NoPlace, FirstLength = 0;
  std::string Ignored;
  while (Position < End) {
    if (IsSeparator(Seen[Position])) {
      ++Position;
      continue;
    }
    const std::size_t TokenStart = Position;
    while (Position < End && !IsSeparator(Seen[Position]))
      ++Position;
    const std::size_t Length =
        std::min(Position - TokenStart, static_cast<std::size_t>(MaxTokenLength));
    const std::string Token = Quoted(TokenStart, TokenStart + Length);
    if (!ConvertToken(Token.c_str(), static_cast<std::int32_t>(Length)).Valid)
      continue;
    if (Numbers++ == 0) {
      First = TokenStart;
      FirstLength = Length;
    }
    if (Numbers <= 4)
      Ignored += (Ignored.empty() ? "" : " ") + Token;
  }
  if (Numbers == 0)
    return;
  const std::string After =
      Rectangle == 0 ? "the count" : "rectangle " + std::to_string(Rectangle) + "'s four numbers";
  const std::string Shown = "'" + Ignored + (Numbers > 4 ? " ...'" : "'");
  Warn(First, FirstLength, "extra-numbers",
       std::to_string(Numbers) + (Numbers == 1 ? " number" : " numbers") + " after " + After +
           " on the same line " + (Numbers == 1 ? "is" : "are") + " never read: " + Shown +
           "; the job goes on at the next line feed");
}

void ExplainedReading::WarnReversedCorners(const OddRectangle &Odd) {
  const ReadRectangle &Read = Odd.Read;
  if (Read.X1 <= Read.X2 && Read.Y1 <= Read.Y2)
    return;
  Warn(Read.Offset, Odd.End - Read.Offset, "reversed-corners",
       "rectangle " + std::to_string(Odd.Number) + " has its corners reversed (" +
           std::to_string(Read.X1) + "," + std::to_string(Read.Y1) + " then " +
           std::to_string(Read.X2) + "," + std::to_string(Read.Y2) +
           "); the job takes the rectangle between them all the same");
}

void ExplainedReading::WarnEmptyRectangle(const OddRectangle &Odd) {
  const ReadRectangle &Read = Odd.Read;
  if (Read.X1 != Read.X2 && Read.Y1 != Read.Y2)
    return;
  Warn(Read.Offset, Odd.End - Read.Offset, "empty-rectangle",
       "rectangle " + std::to_string(Odd.Number) + " has zero " +
           (Read.X1 == Read.X2 ? "width" : "height") + " and covers nothing");
}

// The lines from Start on that hold at least four numbers: rectangles the file holds there.
std::int32_t ExplainedReading::RectangleLinesFrom(std::size_t Start) const {
  std::int32_t Lines = 0, Numbers = 0;
  for (std::size_t Position = Start; Position < Visible;) {
    if (Seen[Position] == 10) {
      Lines += Numbers >= 4 ? 1 : 0;
      Numbers = 0;
    }
    if (IsSeparator(Seen[Position])) {
      ++Position;
      continue;
    }
    const std::size_t End = std::min(RunEnd(Position), Visible);
    const std::size_t Length = std::min(End - Position, static_cast<std::size_t>(MaxTokenLength));
    const std::string Token = Quoted(Position, Position + Length);
    Numbers += ConvertToken(Token.c_str(), static_cast<std::int32_t>(Length)).Valid ? 1 : 0;
    Position = End;
  }
  return Lines + (Numbers >= 4 ? 1 : 0);
}

// What the job leaves unread once it has its rectangles.
void ExplainedReading::WarnUnreadRest() {
  std::size_t Unread = Final;
  while (Unread < Visible && IsSeparator(Seen[Unread]))
    ++Unread;
  if (Unread >= Visible)
    return;
  const std::string Never = "; the job never reads the rest of the file";
  const std::int32_t Read = std::max(Out.Count, 0);
  const std::int32_t Present = Read + RectangleLinesFrom(Unread);
  Diagnostic &Item =
      Out.Count <= 0
          ? Warn(CountOffset, RunEnd(CountOffset) - CountOffset, "count-not-positive",
                 "the count is " + std::to_string(Out.Count) +
                     ", which means no rectangles, but the file goes on after this line" + Never)
          : Warn(Unread, RunEnd(Unread) - Unread, "unread-rectangles",
                 "the count says " + std::to_string(Out.Count) +
                     (Out.Count == 1 ? " rectangle" : " rectangles") +
                     ", but the file goes on here" + Never);
  if (Present > Read) {
    Item.Help = "the file holds " + std::to_string(Present) +
                " rectangles: if all of them are meant, make the count " + std::to_string(Present);
    if (Out.Count > 0)
      Item.Notes.push_back(
          {CountOffset, RunEnd(CountOffset) - CountOffset, 0, 0, "the count is here"});
  }
}

// What the first missing number was, for people.
std::string ExplainedReading::Missing() const {
  return std::to_string(MissingCount) +
         (MissingCount == 1 ? " number the count calls for is missing and reads"
                            : " numbers the count calls for are missing and read") +
         " as 0, the first of them " + MissingWhat;
}

// A byte 26 ends the file for the job. When it comes before the job has all its rectangles, the
// numbers it cuts off are its consequence, not a cause of their own.
void ExplainedReading::WarnEndOfFileMark(bool CutShort) {
  const bool MoreAfter =
      Visible < Seen.size() &&
      std::any_of(Seen.begin() + static_cast<std::ptrdiff_t>(Visible) + 1, Seen.end(),
                  [](std::uint8_t Byte) { return !IsSeparator(Byte); });
  if (!CutShort && !(Final == Visible && MoreAfter))
    return;
  Diagnostic &Item =
      Warn(Visible, 1, "end-of-file-mark",
           "a byte 26 (Ctrl-Z) ends the file for the job here; nothing after it is read");
  if (CutShort)
    Item.Notes.push_back({NoPlace, 0, 0, 0, Missing()});
  if (MoreAfter)
    Item.Help = "remove the byte 26 if the rest of the file is meant to be read";
}

// The file ends, for the job, before the count's rectangles are all there.
void ExplainedReading::WarnMissingNumbers() {
  if (FirstMissingRectangle == 0) {
    Warn(MissingOffset, 0, "missing-numbers",
         "the file ends before the count; the count reads as 0");
    return;
  }
  const std::int32_t Whole = FirstMissingRectangle - 1;
  const bool InTheMiddle = MissingWhat.rfind("x1 ", 0) != 0;
  Diagnostic &Item =
      Warn(MissingOffset, 0, "missing-numbers",
           "the count says " + std::to_string(Out.Count) + " rectangles, but the file ends after " +
               std::to_string(Whole) + (InTheMiddle ? " and a part of the next" : ""));
  Item.Notes.push_back({NoPlace, 0, 0, 0, Missing()});
  Item.Notes.push_back({CountOffset, RunEnd(CountOffset) - CountOffset, 0, 0, "the count is here"});
  Item.Help = InTheMiddle
                  ? "the file ends in the middle of rectangle " +
                        std::to_string(FirstMissingRectangle) +
                        ": add its missing numbers or lower the count to " + std::to_string(Whole)
                  : "lower the count to " + std::to_string(Whole);
}

void ExplainedReading::WarnSplitTokens(std::size_t Limit) {
  for (const FullToken &Token : FullTokens) {
    const std::size_t Start = Token.Start;
    const std::size_t End = Start + static_cast<std::size_t>(MaxTokenLength);
    // Only a run's first token: the pieces after it belong to the same warning.
    if (Start >= Limit || (Start > 0 && !IsSeparator(Seen[Start - 1])) || End >= Seen.size() ||
        IsSeparator(Seen[End]))
      continue;
    const std::size_t Run = RunEnd(Start) - Start;
    Warn(Start, Run, "split-token",
         "a run of " + std::to_string(Run) +
             " characters without a separator: the job reads its first 32 as one number and "
             "what follows as another, or skips it with the rest of the line");
    std::size_t LineEnd = Start;
    while (LineEnd < Visible && Seen[LineEnd] != 10)
      ++LineEnd;
    NoteAsConsequence(Out.Diagnostics.size() - 1, Start, LineEnd, Token.Rectangle);
  }
}

// What a split run does to its line, numbers read as extra or a rectangle left empty or turned
// round, is the run's doing: notes under its warning rather than warnings of their own.
void ExplainedReading::NoteAsConsequence(std::size_t Cause, std::size_t From, std::size_t To,
                                         std::int32_t Rectangle) {
  std::vector<Note> Consequences;
  for (auto Item = Out.Diagnostics.begin(); Item != Out.Diagnostics.end();) {
    const bool OnTheLine =
        Item->Kind == "extra-numbers" && From < Item->Offset && Item->Offset < To;
    if (!OnTheLine) {
      ++Item;
      continue;
    }
    Consequences.push_back({Item->Offset, Item->Length, 0, 0, "so " + Item->Message});
    if (static_cast<std::size_t>(Item - Out.Diagnostics.begin()) < Cause)
      --Cause;
    Item = Out.Diagnostics.erase(Item);
  }
  for (OddRectangle &Odd : OddRectangles)
    if (Rectangle > 0 && Odd.Number == Rectangle && !Odd.Explained) {
      Odd.Explained = true;
      const bool Empty = Odd.Read.X1 == Odd.Read.X2 || Odd.Read.Y1 == Odd.Read.Y2;
      Consequences.push_back({Odd.Read.Offset, Odd.End - Odd.Read.Offset, 0, 0,
                              "so rectangle " + std::to_string(Rectangle) +
                                  (Empty ? " has zero width or height and covers nothing"
                                         : " has its corners reversed")});
    }
  std::vector<Note> &Notes = Out.Diagnostics[Cause].Notes;
  Notes.insert(Notes.end(), Consequences.begin(), Consequences.end());
}

// Carriage returns that no line feed follows, before Limit, and where the first stands.
std::size_t ExplainedReading::LoneCarriageReturns(std::size_t Limit, std::size_t &First) const {
  std::size_t Lone = 0;
  First = NoPlace;
  for (std::size_t Position = 0; Position < Limit; ++Position)
    if (Seen[Position] == 13 && (Position + 1 >= Visible || Seen[Position + 1] != 10) &&
        Lone++ == 0)
      First = Position;
  return Lone;
}

// A carriage return followed by anything but a line feed ends no line for the job. When the
// file has no line feed at all, the line skip after the count passes over all of it, and the
// numbers it cuts off are this cause's consequence.
void ExplainedReading::WarnLoneCarriageReturns(std::size_t Limit, bool CutShort) {
  std::size_t First = NoPlace;
  const std::size_t Lone = LoneCarriageReturns(Limit, First);
  if (Lone == 0)
    return;
  Diagnostic &Item =
      Warn(First, 1, "lone-carriage-return",
           std::to_string(Lone) + (Lone == 1 ? " carriage return" : " carriage returns") +
               " without a line feed: only a line feed ends a line, so the job reads on as if the "
               "line went on");
  if (CutShort)
    Item.Notes.push_back({NoPlace, 0, 0, 0,
                          "so the job's skip to the next line after the count passes over the rest "
                          "of the file: " +
                              Missing()});
  Item.Help = "line ends are lone carriage returns: convert them to line feeds";
}

void ExplainedReading::WarnAreaWraps() {
  if (!Out.Stops && Out.ExactArea > UINT32_MAX)
    Warn(CountOffset, RunEnd(CountOffset) - CountOffset, "area-wraps",
         "the area " + std::to_string(Out.ExactArea) +
             " does not fit in 32 bits: the job writes it modulo 2^32, as " +
             std::to_string(static_cast<std::uint32_t>(Out.ExactArea)));
}

void ExplainedReading::ReportStop() {
  const char *Kind = Out.StopCode == InvalidNumberError ? "malformed-number"
                     : Out.StopCode == CapacityError    ? "capacity"
                                                        : "host-error";
  std::string Message, Help;
  std::size_t Length = 0;
  if (Out.StopCode == InvalidNumberError) {
    const std::size_t Run = RunEnd(Out.StopOffset) - Out.StopOffset;
    const MalformedReason Why = WhyMalformed(
        Out.StopToken, Quoted(Out.StopOffset, Out.StopOffset + Run), Out.StopOffset == 0);
    Message = Why.Reason;
    Help = Why.Help;
    Length = std::max<std::size_t>(Run, 1);
  } else if (Out.StopCode == CapacityError) {
    Message = "the count " + std::to_string(Out.Count) + " is more than the " +
              std::to_string(MaxRectangles) + " rectangles the job can hold";
    Length = RunEnd(Out.StopOffset) - Out.StopOffset;
  } else {
    Message = Out.HostMessage + " (host error " + std::to_string(Out.StopCode) + ")";
  }
  Message += "; the job stops at the check of " + CheckTitle(Out) + " with run-time error " +
             std::to_string(Out.StopNumber);
  Diagnostic Item{Out.StopOffset, Length, 0, 0, true, Kind, Message};
  Item.Help = Help;
  // Every malformed number of the statement, not only the one the job reports.
  for (std::size_t Other : Malformed)
    if (Other != Out.StopOffset) {
      const std::size_t End = RunEnd(Other);
      const std::string Token =
          Quoted(Other, std::min(End, Other + static_cast<std::size_t>(MaxTokenLength)));
      Item.Notes.push_back({Other, End - Other, 0, 0,
                            "this number of the same statement is not valid either: " +
                                WhyMalformed(Token, Quoted(Other, End), Other == 0).Reason});
    }
  if (Out.StopOffset != NoPlace) {
    const std::size_t After = RunEnd(Out.StopOffset);
    if (std::any_of(Seen.begin() + static_cast<std::ptrdiff_t>(std::min(After, Visible)),
                    Seen.begin() + static_cast<std::ptrdiff_t>(Visible),
                    [](std::uint8_t Byte) { return !IsSeparator(Byte); }))
      Item.Notes.push_back({NoPlace, 0, 0, 0, "the job stops here: it reads nothing after this"});
  }
  Out.Diagnostics.push_back(std::move(Item));
}

void ExplainedReading::Finish() {
  Visible =
      static_cast<std::size_t>(std::find(Seen.begin(), Seen.end(), EndOfFileMark) - Seen.begin());
  if (Out.Stops && Out.StopCode != InvalidNumberError && Out.StopCode != CapacityError) {
    char Words[256];
    DescribeError(Out.StopCode, Words, sizeof Words);
    Out.HostMessage = Words;
  }
  // Nothing after the place of a stop is the job's: it never reads it.
  const std::size_t Limit =
      Out.Stops && Out.StopOffset != NoPlace ? std::min(Out.StopOffset, Visible) : Visible;
  // Missing numbers come from a byte 26, from lone carriage returns that hide every line end,
  // or from a count beyond what the file holds: one cause, one diagnostic.
  std::size_t FirstLone = NoPlace;
  const bool ByMark = MissingCount > 0 && Visible < Seen.size() && MissingOffset >= Visible;
  const bool ByLoneReturns =
      MissingCount > 0 && !ByMark && LoneCarriageReturns(Visible, FirstLone) > 0 &&
      std::find(Seen.begin(), Seen.begin() + static_cast<std::ptrdiff_t>(Visible),
                std::uint8_t{10}) == Seen.begin() + static_cast<std::ptrdiff_t>(Visible);
  WarnSplitTokens(Limit);
  for (const OddRectangle &Odd : OddRectangles)
    if (!Odd.Explained && (MissingCount == 0 || Odd.Number < FirstMissingRectangle)) {
      WarnReversedCorners(Odd);
      WarnEmptyRectangle(Odd);
    }
  if (!Out.Stops) {
    Out.ExactArea = ExactUnionArea(Out.Rectangles);
    WarnUnreadRest();
    WarnEndOfFileMark(ByMark);
  }
  WarnLoneCarriageReturns(Limit, ByLoneReturns);
  // With no line end in the file, the skip after the count passes over everything: the numbers
  // it passes are the lone carriage returns' doing, not extra numbers of their own.
  if (ByLoneReturns)
    Out.Diagnostics.erase(
        std::remove_if(Out.Diagnostics.begin(), Out.Diagnostics.end(),
                       [](const Diagnostic &Item) { return Item.Kind == "extra-numbers"; }),
        Out.Diagnostics.end());
  if (MissingCount > 0 && !ByMark && !ByLoneReturns)
    WarnMissingNumbers();
  WarnAreaWraps();
  if (Out.Stops)
    ReportStop();
  // What belongs to the file as a whole (a failed open or close) comes first, then the rest in
  // file order, a cause before what it explains at the same place.
  std::stable_sort(Out.Diagnostics.begin(), Out.Diagnostics.end(),
                   [](const Diagnostic &Left, const Diagnostic &Right) {
                     if ((Left.Offset == NoPlace) != (Right.Offset == NoPlace))
                       return Left.Offset == NoPlace;
                     return Left.Offset < Right.Offset;
                   });
  for (const Diagnostic &Item : Out.Diagnostics)
    Out.WarningCount += Item.IsError ? 0 : 1;
}

// Lines end at line feeds only, as they do for the job.
void PlaceDiagnostics(Explanation &Out, const std::vector<std::uint8_t> &Bytes) {
  std::vector<std::size_t> LineStarts{0};
  for (std::size_t Position = 0; Position < Bytes.size(); ++Position)
    if (Bytes[Position] == 10)
      LineStarts.push_back(Position + 1);
  auto Place = [&](std::size_t Offset, std::int32_t &Line, std::int32_t &Column) {
    if (Offset == NoPlace) {
      Line = Column = 0;
      return;
    }
    auto After = std::upper_bound(LineStarts.begin(), LineStarts.end(), Offset);
    Line = static_cast<std::int32_t>(After - LineStarts.begin());
    Column = static_cast<std::int32_t>(Offset - *(After - 1)) + 1;
  };
  for (Diagnostic &Item : Out.Diagnostics) {
    Place(Item.Offset, Item.Line, Item.Column);
    for (Note &Also : Item.Notes)
      Place(Also.Offset, Also.Line, Also.Column);
  }
  Place(Out.StopOffset, Out.StopLine, Out.StopColumn);
}

} // namespace

Explanation ExplainFile(const char *Name) {
  Explanation Out;
  ExplainedReading Reading(Out);
  // A failure some earlier work in this process left unchecked is not this file's.
  TakeFailure();
  TextFile File{};
  ReadRectangleFile(File, Name, MaxRectangles, CapacityError, Reading, &Reading);
  // A stop leaves the file open in the job, which ends there; the explainer goes on, and a
  // failure of this close is no part of what the job would do.
  if (File.Mode != FileMode::Closed) {
    CloseText(File);
    TakeFailure();
  }
  Reading.Finish();
  Out.Bytes = Reading.Bytes();
  PlaceDiagnostics(Out, Out.Bytes);
  return Out;
}
