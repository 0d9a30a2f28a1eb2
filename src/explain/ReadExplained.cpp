// Reading the rectangle file with the job's own text file and in the job's own statements, while
// a host wrapper keeps every byte it delivers, so that each number read can be placed in the
// file. Values and validity come from the text file alone; the kept bytes only give places.
#include <algorithm>
#include <string>

#include "explain/Explain.h"
#include "job/Tables.h"
#include "platform/Host.h"
#include "textfile/TextFile.h"

namespace {

// The tail read after the job's last read, for warnings about what it leaves unread, is
// bounded: a device that never ends must not keep the explanation from finishing.
constexpr std::size_t TailLimit = std::size_t{16} << 20;

struct Delivery {
  const HostServices *Native = nullptr;
  FileHandle Handle = 0;
  bool Opened = false;
  bool EndReached = false; // a read delivered nothing: the text file has met the end
  std::vector<std::uint8_t> Bytes;
};

Delivery Seen;

std::int32_t KeepHandleOpen(const char *Name, FileHandle *Handle) {
  std::int32_t Code = Seen.Native->OpenExisting(Name, Handle);
  if (Code == 0) {
    Seen.Handle = *Handle;
    Seen.Opened = true;
  }
  return Code;
}

std::int32_t KeepBytesRead(FileHandle Handle, std::uint8_t *Buffer, std::int32_t Count,
                           std::int32_t *Got) {
  std::int32_t Code = Seen.Native->ReadBytes(Handle, Buffer, Count, Got);
  if (Code == 0) {
    if (*Got <= 0)
      Seen.EndReached = true;
    else
      Seen.Bytes.insert(Seen.Bytes.end(), Buffer, Buffer + std::min(*Got, Count));
  }
  return Code;
}

// The explainer only reads: a create that slipped in would fail instead of touching a file.
std::int32_t RefuseToCreate(const char *, FileHandle *) { return 1; }

// Where the text file will take its next byte from, as an offset in the file.
std::size_t ReadOffset(const TextFile &File) {
  // After the end the buffer holds a mark of the text file's own, not a byte of the file.
  if (Seen.EndReached)
    return Seen.Bytes.size();
  return Seen.Bytes.size() - static_cast<std::size_t>(File.BufferEnd - File.BufferPos);
}

bool IsSeparator(std::uint8_t Byte) { return Byte <= 32; }

std::string Quoted(const std::vector<std::uint8_t> &Bytes, std::size_t Start, std::size_t End) {
  return std::string(Bytes.begin() + static_cast<std::ptrdiff_t>(Start),
                     Bytes.begin() + static_cast<std::ptrdiff_t>(End));
}

// One number read through ReadNumber: its value, the code the read left, and the bytes of its
// token, Start == End when the file had ended.
struct NumberRead {
  std::int32_t Value;
  std::int32_t Code;
  std::size_t Start;
  std::size_t End;
};

const char *const CornerNumberNames[4] = {"x1", "y1", "x2", "y2"};

class Walk {
public:
  explicit Walk(Explanation &Out) : Out(Out) {}

  void Run(const char *Name);

private:
  Explanation &Out;
  TextFile File{};
  // The code of the last failure since the previous check, and where it came from: the job's
  // IoStatus, kept per statement here so that each failure can be placed.
  std::int32_t Pending = 0;
  std::size_t PendingOffset = NoPlace;
  std::string PendingToken;
  std::size_t CountOffset = 0;
  std::size_t MissingOffset = NoPlace;
  std::string MissingWhat;
  std::int32_t MissingCount = 0;
  std::vector<std::size_t> FullTokens; // tokens of MaxTokenLength bytes: maybe split runs

  NumberRead ReadTracked(const std::string &What);
  void SkipLineTracked(const std::string &After);
  bool Checked(Check Which, std::int32_t Rectangle);
  void ReadTail();
  void Warn(std::size_t Offset, const char *Kind, std::string Message);
  void WarnAboutRectangle(const ReadRectangle &Rectangle, std::int32_t Number);
  void WarnAboutTheRest(std::size_t Final);
  void WarnAboutTheWhole();
  void ReadAll(const char *Name);
};

void Walk::Warn(std::size_t Offset, const char *Kind, std::string Message) {
  Out.Diagnostics.push_back({Offset, 0, 0, false, Kind, std::move(Message)});
}

NumberRead Walk::ReadTracked(const std::string &What) {
  std::size_t Before = ReadOffset(File);
  IoStatus = 0;
  std::int32_t Value = ReadNumber(File);
  NumberRead Read{Value, IoStatus, Before, ReadOffset(File)};
  while (Read.Start < Read.End && IsSeparator(Seen.Bytes[Read.Start]))
    ++Read.Start;
  if (Read.Code != 0) {
    Pending = Read.Code;
    PendingOffset = Read.Start < Read.End ? Read.Start : Read.End;
    PendingToken = Quoted(Seen.Bytes, Read.Start, Read.End);
  } else if (Read.Start == Read.End) {
    if (MissingCount++ == 0) {
      MissingOffset = Read.End;
      MissingWhat = What;
    }
  } else if (Read.End - Read.Start == static_cast<std::size_t>(MaxTokenLength)) {
    FullTokens.push_back(Read.Start);
  }
  return Read;
}

// SkipLine, and a warning when what it passes over holds numbers the author may have meant
// the job to read.
void Walk::SkipLineTracked(const std::string &After) {
  std::size_t Before = ReadOffset(File);
  IoStatus = 0;
  SkipLine(File);
  std::size_t End = ReadOffset(File);
  if (IoStatus != 0) {
    Pending = IoStatus;
    PendingOffset = End;
    PendingToken.clear();
    return;
  }
  std::size_t Position = Before;
  // The rest of a run that was cut into tokens is the split-token warning's, not this one's.
  while (Position < End && Position > 0 && !IsSeparator(Seen.Bytes[Position - 1]) &&
         !IsSeparator(Seen.Bytes[Position]))
    ++Position;
  std::int32_t Numbers = 0;
  std::size_t First = NoPlace;
  std::string Ignored;
  while (Position < End) {
    if (IsSeparator(Seen.Bytes[Position])) {
      ++Position;
      continue;
    }
    std::size_t Start = Position;
    while (Position < End && !IsSeparator(Seen.Bytes[Position]))
      ++Position;
    std::size_t Length = std::min(Position - Start, static_cast<std::size_t>(MaxTokenLength));
    std::string Token = Quoted(Seen.Bytes, Start, Start + Length);
    if (!ConvertToken(Token.c_str(), static_cast<std::int32_t>(Length)).Valid)
      continue;
    if (Numbers++ == 0)
      First = Start;
    if (Numbers <= 4)
      Ignored += (Ignored.empty() ? "" : " ") + Token;
  }
  if (Numbers == 0)
    return;
  std::string Shown = "'" + Ignored + (Numbers > 4 ? " ...'" : "'");
  Warn(First, "extra-numbers",
       std::to_string(Numbers) + (Numbers == 1 ? " number" : " numbers") + " after " + After +
           " on the same line " + (Numbers == 1 ? "is" : "are") + " never read: " + Shown +
           "; the job goes on at the next line feed");
}

// The job's CheckIo: a pending failure stops the reading here.
bool Walk::Checked(Check Which, std::int32_t Rectangle) {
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

// The bytes after the job's last read, through the host directly, so that the text file's own
// state stays as the job left it.
void Walk::ReadTail() {
  if (Seen.EndReached)
    return;
  std::uint8_t Chunk[4096];
  std::size_t Taken = 0;
  while (Taken < TailLimit) {
    std::int32_t Got = 0;
    if (Seen.Native->ReadBytes(Seen.Handle, Chunk, sizeof Chunk, &Got) != 0 || Got <= 0)
      return;
    Seen.Bytes.insert(Seen.Bytes.end(), Chunk, Chunk + std::min<std::int32_t>(Got, sizeof Chunk));
    Taken += static_cast<std::size_t>(Got);
  }
}

void Walk::WarnAboutRectangle(const ReadRectangle &Rectangle, std::int32_t Number) {
  std::string Which = "rectangle " + std::to_string(Number);
  if (Rectangle.X1 > Rectangle.X2 || Rectangle.Y1 > Rectangle.Y2)
    Warn(Rectangle.Offset, "reversed-corners",
         Which + " has its corners reversed (" + std::to_string(Rectangle.X1) + "," +
             std::to_string(Rectangle.Y1) + " then " + std::to_string(Rectangle.X2) + "," +
             std::to_string(Rectangle.Y2) +
             "); the job takes the rectangle between them all the same");
  if (Rectangle.X1 == Rectangle.X2 || Rectangle.Y1 == Rectangle.Y2)
    Warn(Rectangle.Offset, "empty-rectangle",
         Which + " has zero " + (Rectangle.X1 == Rectangle.X2 ? "width" : "height") +
             " and covers nothing");
}

void Walk::Run(const char *Name) {
  ReadAll(Name);
  // A stop leaves the file open in the job, which ends there; the explainer goes on.
  if (Out.Stops && File.Mode == FileMode::Reading)
    Seen.Native->ReleaseFile(File.Handle);
  if (Out.Stops && Out.StopCode != InvalidNumberError && Out.StopCode != CapacityError) {
    char Words[256];
    DescribeError(Out.StopCode, Words, sizeof Words);
    Out.HostMessage = Words;
  }
  if (!Out.Stops)
    Out.ExactArea = ExactUnionArea(Out.Rectangles);
  WarnAboutTheWhole();
}

// The job's reading phase, statement by statement and check by check.
void Walk::ReadAll(const char *Name) {
  BindName(File, Name);
  IoStatus = 0;
  OpenForReading(File);
  if (IoStatus != 0) {
    Pending = IoStatus;
    PendingOffset = NoPlace;
  }
  if (!Checked(Check::Open, 0))
    return;

  NumberRead Count = ReadTracked("the count");
  CountOffset = Count.Start;
  Out.Count = Count.Value;
  SkipLineTracked("the count");
  // As the job refuses a count beyond its tables, overriding any earlier failure.
  if (Count.Value > MaxRectangles) {
    Pending = CapacityError;
    PendingOffset = Count.Start;
  }
  if (!Checked(Check::Count, 0))
    return;

  std::int32_t PointCount = Count.Value > 0 ? Count.Value + Count.Value : 0;
  ReadRectangle Current{};
  for (std::int32_t CornerIndex = 1; CornerIndex <= PointCount; ++CornerIndex) {
    bool Second = CornerIndex % 2 == 0;
    std::int32_t Number = (CornerIndex + 1) / 2;
    std::string Of = " of rectangle " + std::to_string(Number);
    NumberRead X = ReadTracked(std::string(CornerNumberNames[Second ? 2 : 0]) + Of);
    NumberRead Y = ReadTracked(std::string(CornerNumberNames[Second ? 3 : 1]) + Of);
    if (Second)
      SkipLineTracked("rectangle " + std::to_string(Number) + "'s four numbers");
    if (!Checked(Second ? Check::SecondCorner : Check::FirstCorner, Number))
      return;
    if (!Second) {
      Current = {X.Value, Y.Value, 0, 0, X.Start};
    } else {
      Current.X2 = X.Value;
      Current.Y2 = Y.Value;
      Out.Rectangles.push_back(Current);
      WarnAboutRectangle(Current, Number);
    }
  }

  std::size_t Final = ReadOffset(File);
  ReadTail();
  IoStatus = 0;
  CloseText(File);
  if (IoStatus != 0) {
    Pending = IoStatus;
    PendingOffset = NoPlace;
  }
  if (!Checked(Check::Close, 0))
    return;

  WarnAboutTheRest(Final);
}

// What the job leaves unread once it has its rectangles.
void Walk::WarnAboutTheRest(std::size_t Final) {
  std::size_t Visible = static_cast<std::size_t>(
      std::find(Seen.Bytes.begin(), Seen.Bytes.end(), EndOfFileMark) - Seen.Bytes.begin());
  std::size_t Unread = Final;
  while (Unread < Visible && IsSeparator(Seen.Bytes[Unread]))
    ++Unread;
  const std::string Never = "; the job never reads the rest of the file";
  if (Unread < Visible && Out.Count <= 0)
    Warn(CountOffset, "count-not-positive",
         "the count is " + std::to_string(Out.Count) +
             ", which means no rectangles, but the file goes on after this line" + Never);
  else if (Unread < Visible)
    Warn(Unread, "unread-rectangles",
         "the count says " + std::to_string(Out.Count) +
             (Out.Count == 1 ? " rectangle" : " rectangles") + ", but the file goes on here" +
             Never);
  if (Final == Visible &&
      std::any_of(Seen.Bytes.begin() + static_cast<std::ptrdiff_t>(Visible), Seen.Bytes.end(),
                  [](std::uint8_t Byte) { return !IsSeparator(Byte); }))
    Warn(Visible, "end-of-file-mark",
         "a byte 26 (Ctrl-Z) ends the file for the job here; nothing after it is read");
}

// Warnings gathered along the way, and the ones that need the whole of what was read.
void Walk::WarnAboutTheWhole() {
  if (MissingCount > 0)
    Warn(MissingOffset, "missing-numbers",
         "the file ends before " + MissingWhat + "; " + std::to_string(MissingCount) +
             (MissingCount == 1 ? " missing number reads" : " missing numbers read") + " as 0");
  for (std::size_t Start : FullTokens) {
    std::size_t End = Start + static_cast<std::size_t>(MaxTokenLength);
    // Only a run's first token: the pieces after it belong to the same warning.
    if ((Start > 0 && !IsSeparator(Seen.Bytes[Start - 1])) || End >= Seen.Bytes.size() ||
        IsSeparator(Seen.Bytes[End]))
      continue;
    std::size_t RunEnd = End;
    while (RunEnd < Seen.Bytes.size() && !IsSeparator(Seen.Bytes[RunEnd]))
      ++RunEnd;
    Warn(Start, "split-token",
         "a run of " + std::to_string(RunEnd - Start) +
             " characters without a separator: the job reads its first 32 as one number and "
             "what follows as another, or skips it with the rest of the line");
  }
  // A carriage return followed by anything but a line feed ends no line for the job.
  std::size_t Visible = static_cast<std::size_t>(
      std::find(Seen.Bytes.begin(), Seen.Bytes.end(), EndOfFileMark) - Seen.Bytes.begin());
  std::size_t First = NoPlace;
  std::int32_t Lone = 0;
  for (std::size_t Position = 0; Position + 1 < Visible; ++Position)
    if (Seen.Bytes[Position] == 13 && Seen.Bytes[Position + 1] != 10 && Lone++ == 0)
      First = Position;
  if (Lone > 0)
    Warn(First, "lone-carriage-return",
         std::to_string(Lone) +
             (Lone == 1 ? " carriage return" : " carriage returns") +
             " without a line feed: only a line feed ends a line, so the job reads on as if the "
             "line went on");
  if (Out.Stops) {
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
  } else if (Out.ExactArea > UINT32_MAX) {
    Warn(CountOffset, "area-wraps",
         "the area " + std::to_string(Out.ExactArea) +
             " does not fit in 32 bits: the job writes it modulo 2^32, as " +
             std::to_string(static_cast<std::uint32_t>(Out.ExactArea)));
  }
  std::stable_sort(Out.Diagnostics.begin(), Out.Diagnostics.end(),
                   [](const Diagnostic &Left, const Diagnostic &Right) {
                     // File-wide ones (NoPlace) first, then in file order.
                     return (Left.Offset + 1) < (Right.Offset + 1);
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
  Seen = Delivery{};
  Seen.Native = Host;
  HostServices Wrapped = *Host;
  Wrapped.OpenExisting = KeepHandleOpen;
  Wrapped.ReadBytes = KeepBytesRead;
  Wrapped.CreateOrReplace = RefuseToCreate;
  const HostServices *Saved = Host;
  Host = &Wrapped;
  Walk(Out).Run(Name);
  Host = Saved;
  IoStatus = 0;
  PlaceDiagnostics(Out, Seen.Bytes);
  return Out;
}
