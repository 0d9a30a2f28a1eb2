// The explainer's side of the rectangle file's reading: the job's own reading routine runs over
// the job's own text file, and what it reports of each number, line skip and statement is turned
// into the job's outcome, the rectangles it reads and the warnings about the file. Values and
// failures come from the text file alone; the bytes it delivers only give places and quotes.
#include <algorithm>
#include <string>

#include "explain/Explain.h"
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
  std::vector<std::size_t> FullTokens; // tokens of MaxTokenLength bytes: maybe split runs
  // Where the job stops reading, once it has all its rectangles, and where a byte 26 ends the
  // file for it (the length of what was read when there is none).
  std::size_t Final = 0;
  std::size_t Visible = 0;

  void Fail(std::int32_t Code, std::size_t Offset, std::string Token);
  bool Checked(Check Which, std::int32_t Rectangle);
  std::string Quoted(std::size_t Start, std::size_t End) const;
  void Warn(std::size_t Offset, const char *Kind, std::string Message);

  void WarnExtraNumbers(std::int32_t Rectangle, std::size_t Start, std::size_t End);
  void WarnReversedCorners(std::int32_t Rectangle, const ReadRectangle &Read);
  void WarnEmptyRectangle(std::int32_t Rectangle, const ReadRectangle &Read);
  void WarnUnreadRest();
  void WarnEndOfFileMark();
  void WarnMissingNumbers();
  void WarnSplitTokens();
  void WarnLoneCarriageReturns();
  void WarnAreaWraps();
  void ReportStop();
};

std::string ExplainedReading::Quoted(std::size_t Start, std::size_t End) const {
  return std::string(Seen.begin() + static_cast<std::ptrdiff_t>(Start),
                     Seen.begin() + static_cast<std::ptrdiff_t>(End));
}

void ExplainedReading::Warn(std::size_t Offset, const char *Kind, std::string Message) {
  Out.Diagnostics.push_back({Offset, 0, 0, false, Kind, std::move(Message)});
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
  if (Role == NumberRole::Count)
    CountOffset = First;
  else if (Role == NumberRole::X1)
    FirstCornerOffset = First;
  if (const std::int32_t Code = TakeFailure()) {
    Fail(Code, First, Quoted(First, Last));
  } else if (First == Last) {
    if (MissingCount++ == 0) {
      MissingOffset = Last;
      MissingWhat = RoleNames[static_cast<int>(Role)];
      if (Role != NumberRole::Count)
        MissingWhat += " of rectangle " + std::to_string(Rectangle);
    }
  } else if (Last - First == static_cast<std::size_t>(MaxTokenLength)) {
    FullTokens.push_back(First);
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
  WarnReversedCorners(Rectangle, Read);
  WarnEmptyRectangle(Rectangle, Read);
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
  if (Pending == 0)
    return true;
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
  std::size_t First = NoPlace;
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
    if (Numbers++ == 0)
      First = TokenStart;
    if (Numbers <= 4)
      Ignored += (Ignored.empty() ? "" : " ") + Token;
  }
  if (Numbers == 0)
    return;
  const std::string After =
      Rectangle == 0 ? "the count" : "rectangle " + std::to_string(Rectangle) + "'s four numbers";
  const std::string Shown = "'" + Ignored + (Numbers > 4 ? " ...'" : "'");
  Warn(First, "extra-numbers",
       std::to_string(Numbers) + (Numbers == 1 ? " number" : " numbers") + " after " + After +
           " on the same line " + (Numbers == 1 ? "is" : "are") + " never read: " + Shown +
           "; the job goes on at the next line feed");
}

void ExplainedReading::WarnReversedCorners(std::int32_t Rectangle, const ReadRectangle &Read) {
  if (Read.X1 <= Read.X2 && Read.Y1 <= Read.Y2)
    return;
  Warn(Read.Offset, "reversed-corners",
       "rectangle " + std::to_string(Rectangle) + " has its corners reversed (" +
           std::to_string(Read.X1) + "," + std::to_string(Read.Y1) + " then " +
           std::to_string(Read.X2) + "," + std::to_string(Read.Y2) +
           "); the job takes the rectangle between them all the same");
}

void ExplainedReading::WarnEmptyRectangle(std::int32_t Rectangle, const ReadRectangle &Read) {
  if (Read.X1 != Read.X2 && Read.Y1 != Read.Y2)
    return;
  Warn(Read.Offset, "empty-rectangle",
       "rectangle " + std::to_string(Rectangle) + " has zero " +
           (Read.X1 == Read.X2 ? "width" : "height") + " and covers nothing");
}

// What the job leaves unread once it has its rectangles.
void ExplainedReading::WarnUnreadRest() {
  std::size_t Unread = Final;
  while (Unread < Visible && IsSeparator(Seen[Unread]))
    ++Unread;
  if (Unread >= Visible)
    return;
  const std::string Never = "; the job never reads the rest of the file";
  if (Out.Count <= 0)
    Warn(CountOffset, "count-not-positive",
         "the count is " + std::to_string(Out.Count) +
             ", which means no rectangles, but the file goes on after this line" + Never);
  else
    Warn(Unread, "unread-rectangles",
         "the count says " + std::to_string(Out.Count) +
             (Out.Count == 1 ? " rectangle" : " rectangles") + ", but the file goes on here" +
             Never);
}

void ExplainedReading::WarnEndOfFileMark() {
  if (Final == Visible &&
      std::any_of(Seen.begin() + static_cast<std::ptrdiff_t>(Visible), Seen.end(),
                  [](std::uint8_t Byte) { return !IsSeparator(Byte); }))
    Warn(Visible, "end-of-file-mark",
         "a byte 26 (Ctrl-Z) ends the file for the job here; nothing after it is read");
}

void ExplainedReading::WarnMissingNumbers() {
  if (MissingCount > 0)
    Warn(MissingOffset, "missing-numbers",
         "the file ends before " + MissingWhat + "; " + std::to_string(MissingCount) +
             (MissingCount == 1 ? " missing number reads" : " missing numbers read") + " as 0");
}

void ExplainedReading::WarnSplitTokens() {
  for (std::size_t Start : FullTokens) {
    const std::size_t End = Start + static_cast<std::size_t>(MaxTokenLength);
    // Only a run's first token: the pieces after it belong to the same warning.
    if ((Start > 0 && !IsSeparator(Seen[Start - 1])) || End >= Seen.size() ||
        IsSeparator(Seen[End]))
      continue;
    std::size_t RunEnd = End;
    while (RunEnd < Seen.size() && !IsSeparator(Seen[RunEnd]))
      ++RunEnd;
    Warn(Start, "split-token",
         "a run of " + std::to_string(RunEnd - Start) +
             " characters without a separator: the job reads its first 32 as one number and "
             "what follows as another, or skips it with the rest of the line");
  }
}

// A carriage return followed by anything but a line feed ends no line for the job.
void ExplainedReading::WarnLoneCarriageReturns() {
  std::size_t First = NoPlace;
  std::int32_t Lone = 0;
  for (std::size_t Position = 0; Position + 1 < Visible; ++Position)
    if (Seen[Position] == 13 && Seen[Position + 1] != 10 && Lone++ == 0)
      First = Position;
  if (Lone > 0)
    Warn(First, "lone-carriage-return",
         std::to_string(Lone) + (Lone == 1 ? " carriage return" : " carriage returns") +
             " without a line feed: only a line feed ends a line, so the job reads on as if the "
             "line went on");
}

void ExplainedReading::WarnAreaWraps() {
  if (!Out.Stops && Out.ExactArea > UINT32_MAX)
    Warn(CountOffset, "area-wraps",
         "the area " + std::to_string(Out.ExactArea) +
             " does not fit in 32 bits: the job writes it modulo 2^32, as " +
             std::to_string(static_cast<std::uint32_t>(Out.ExactArea)));
}

void ExplainedReading::ReportStop() {
  if (!Out.Stops)
    return;
  const char *Kind = Out.StopCode == InvalidNumberError ? "malformed-number"
                     : Out.StopCode == CapacityError    ? "capacity"
                                                        : "host-error";
  std::string Message;
  if (Out.StopCode == InvalidNumberError)
    Message = "'" + Out.StopToken + "' is not a valid number";
  else if (Out.StopCode == CapacityError)
    Message = "the count " + std::to_string(Out.Count) + " is more than the " +
              std::to_string(MaxRectangles) + " rectangles the job can hold";
  else
    Message = Out.HostMessage + " (host error " + std::to_string(Out.StopCode) + ")";
  Message += ": the job stops at the check of " + CheckTitle(Out) + " with run-time error " +
             std::to_string(Out.StopNumber);
  Out.Diagnostics.push_back({Out.StopOffset, 0, 0, true, Kind, Message});
}

void ExplainedReading::Finish() {
  Visible =
      static_cast<std::size_t>(std::find(Seen.begin(), Seen.end(), EndOfFileMark) - Seen.begin());
  if (Out.Stops && Out.StopCode != InvalidNumberError && Out.StopCode != CapacityError) {
    char Words[256];
    DescribeError(Out.StopCode, Words, sizeof Words);
    Out.HostMessage = Words;
  }
  if (!Out.Stops) {
    Out.ExactArea = ExactUnionArea(Out.Rectangles);
    WarnUnreadRest();
    WarnEndOfFileMark();
  }
  WarnMissingNumbers();
  WarnSplitTokens();
  WarnLoneCarriageReturns();
  WarnAreaWraps();
  ReportStop();
  // What belongs to the file as a whole (a failed open or close) comes first, then the rest
  // in file order.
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
  for (Diagnostic &Item : Out.Diagnostics)
    Place(Item.Offset, Item.Line, Item.Column);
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
  PlaceDiagnostics(Out, Reading.Bytes());
  return Out;
}
