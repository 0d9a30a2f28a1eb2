// The explainer's side of the rectangle file's reading: the job's own reading routine runs over
// the job's own text file, and what it reports of each number, line skip and check becomes a
// fact. The bytes the text file takes from the host pass through the scanner once, no sooner
// than the job has read them, so that every byte is seen in the part of the reading that took
// it; after the job's last read, the rest of a regular file is read on, for what the job leaves
// unread. A pipe or a device is never read further than the job reads it.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "common/JobFiles.h"
#include "explain/Collect.h"
#include "explain/Scanner.h"
#include "platform/Host.h"
#include "textfile/RectangleFile.h"
#include "textfile/RuntimeStop.h"
#include "textfile/TextFile.h"

namespace {

// Of each kind of fact that may come once a line, this many keep a window of their line: more
// than a report shows of a kind.
constexpr std::size_t WindowsOfAKind = 16;

// One line on standard error, rewritten in place, while a long reading goes on.
class Progress {
public:
  explicit Progress(bool Show) : Enabled(Show), Started(std::chrono::steady_clock::now()) {}

  // Whether a line may be due: cheap enough for every buffer the text file takes.
  bool Due(std::uint64_t BytesRead) const { return Enabled && BytesRead - LastCheck >= CheckEvery; }

  void Tick(std::uint64_t BytesRead, const std::string &Activity) {
    LastCheck = BytesRead;
    const auto Now = std::chrono::steady_clock::now();
    if (Now - Started < std::chrono::seconds(1) || Now - LastShown < std::chrono::milliseconds(200))
      return;
    LastShown = Now;
    std::fprintf(stderr, "\r\x1b[Ktaldevon-explain: %llu MiB read; %s",
                 static_cast<unsigned long long>(BytesRead >> 20), Activity.c_str());
    Shown = true;
  }
  void Clear() {
    if (Shown)
      std::fputs("\r\x1b[K", stderr);
    Shown = false;
  }

private:
  static constexpr std::uint64_t CheckEvery = std::uint64_t{1} << 20;
  bool Enabled;
  bool Shown = false;
  std::uint64_t LastCheck = 0;
  std::chrono::steady_clock::time_point Started;
  std::chrono::steady_clock::time_point LastShown;
};

class Collector final : public ByteTap, public ScanListener {
public:
  Collector(Facts &Into, std::vector<Excerpt> &Excerpts, bool ShowProgress)
      : Found(Into), Scan(*this, Excerpts), Shows(ShowProgress) {}

  // The reader's side of the reading routine.
  void NumberRead(NumberRole Role, std::int32_t Rectangle, const TokenRead &Read, std::int64_t End);
  void LineSkipped(std::int32_t Rectangle, std::int64_t Start, std::int64_t End);
  bool Opened() { return Checked(Check::Open, 0); }
  bool Counted(std::int32_t Count);
  void CornerRead(std::int32_t, std::int32_t X, std::int32_t Y) {
    CornerX = X;
    CornerY = Y;
  }
  bool CornerChecked(std::int32_t Corner);
  void Closing(TextFile &File);
  bool Closed();

  void Delivered(const std::uint8_t *Bytes, std::int32_t Count) override;

  void RunEnded(const RunSeen &Run) override;
  void LineEnded(std::uint64_t Offset) override;
  void LoneCarriageReturn(std::uint64_t Offset) override;
  void MarkMet(std::uint64_t Offset) override;

  // After the reading: what was delivered and not yet seen, then the runs' lengths.
  void Finish();

private:
  Facts &Found;
  Scanner Scan;
  Progress Shows;
  // The bytes the text file holds now, not all of them read by the job yet.
  std::uint8_t Pending[TextBufferSize] = {};
  std::uint64_t PendingStart = 0;
  std::size_t PendingCount = 0;
  std::uint64_t DeliveredBytes = 0;

  std::int32_t PendingFailure = 0; // the failure the next check meets
  std::int32_t CornerX = 0, CornerY = 0, FirstX = 0, FirstY = 0;
  Place FirstCornerAt;
  std::int32_t SecondX = 0;
  std::uint64_t SecondCornerEnd = 0;
  std::int32_t OddWindow = -1;
  std::uint64_t LastNumberEnd = 0;
  std::int32_t ReadingRectangle = 0; // being read, for the progress line
  bool Ended = false;                // the job has stopped or closed the file
  std::uint64_t StopEnd = 0;         // where the stopping statement's reading ended
  bool InTail = false;
  std::uint64_t TailValidRuns = 0;
  // Numbers after the last one the job read, up to the end of its line.
  std::uint64_t ExtraMark = 0;
  ExtraNumbersFact Extra{};
  std::size_t ExtraWindows = 0, OddWindows = 0, SplitWindows = 0, HexWindows = 0;

  void CatchUp(std::uint64_t To);
  void Fail(std::int32_t Code, Place At);
  bool Checked(Check Which, std::int32_t Rectangle);
  TokenFact Token(std::uint64_t First, std::uint64_t End, std::string Bytes, bool KeepWindow,
                  bool KeepText);
  void ValidNumber(NumberRole Role, std::int32_t Rectangle, std::int32_t Value,
                   const TokenFact &Read);
  void ReadTail(TextFile &File);
  std::string Activity() const;
  void ResolveRuns(TokenFact &Fact) const {
    if (Fact.Run == NoWatch)
      return;
    Fact.Watched = Scan.Watched(Fact.Run);
    Fact.At.Length = std::max<std::uint64_t>(Fact.Watched.Length, Fact.At.Length);
  }
};

void Collector::Delivered(const std::uint8_t *Bytes, std::int32_t Count) {
  // The text file refills only once it has handed out every byte it held.
  CatchUp(PendingStart + PendingCount);
  PendingStart = DeliveredBytes;
  PendingCount = static_cast<std::size_t>(Count);
  std::copy(Bytes, Bytes + Count, Pending);
  DeliveredBytes += static_cast<std::uint64_t>(Count);
  if (Shows.Due(DeliveredBytes))
    Shows.Tick(DeliveredBytes, Activity());
}

void Collector::CatchUp(std::uint64_t To) {
  const std::uint64_t From = Scan.Position();
  if (To <= From || From < PendingStart)
    return;
  const std::uint64_t Last = std::min<std::uint64_t>(To, PendingStart + PendingCount);
  if (Last > From)
    Scan.Feed(Pending + (From - PendingStart), static_cast<std::size_t>(Last - From));
}

std::string Collector::Activity() const {
  if (InTail)
    return "reading past the job's last read";
  if (!Found.CountSeen)
    return Scan.InRun() ? "reading the count" : "reading separators before the count";
  const std::string Where = "rectangle " + std::to_string(ReadingRectangle) + " of " +
                            std::to_string(std::max(Found.Count, 0));
  return Scan.InRun() ? Where : Where + ", reading separators";
}

// A failure of the statement at hand; a later one of the same statement replaces it, as it
// does for the job.
void Collector::Fail(std::int32_t Code, Place At) {
  PendingFailure = Code;
  Found.FailureAt = At;
  Found.LoneReturnsBeforeFailure = Found.LoneReturns;
}

TokenFact Collector::Token(std::uint64_t First, std::uint64_t End, std::string Bytes,
                           bool KeepWindow, bool KeepText) {
  TokenFact Fact;
  Fact.At = Scan.PlaceAt(First, End - First, KeepWindow);
  Fact.Token = std::move(Bytes);
  if (KeepWindow || KeepText)
    Fact.Run = Scan.Watch(First, KeepText);
  Fact.LoneReturnsBefore = Found.LoneReturns;
  return Fact;
}

void Collector::NumberRead(NumberRole Role, std::int32_t Rectangle, const TokenRead &Read,
                           std::int64_t End) {
  const auto Last = static_cast<std::uint64_t>(End);
  CatchUp(Last);
  const auto First = static_cast<std::uint64_t>(Read.Start);
  const std::int32_t Value = Read.Converted.Valid ? Read.Converted.Value : 0;
  std::string Recent(Read.Bytes, static_cast<std::size_t>(Read.Length));
  LastNumberEnd = Last;
  ReadingRectangle = std::max(Rectangle, 1);
  if (const std::int32_t Code = TakeFailure()) {
    const bool Malformed = Code == InvalidNumberError;
    TokenFact Read = Token(First, Last, std::move(Recent), true, Malformed);
    Fail(Code, Read.At);
    if (Malformed)
      Found.Malformed.push_back(std::move(Read));
  } else if (Read.Length == 0) {
    if (Found.MissingCount++ == 0) {
      Found.MissingAt = Scan.PlaceAt(Last, 0, true);
      Found.MissingRole = Role;
      Found.FirstMissingRectangle = Rectangle;
    }
  } else {
    ValidNumber(Role, Rectangle, Value, Token(First, Last, std::move(Recent), false, false));
  }
  // What follows on this line, should the job skip it next, is extra.
  ExtraMark = Last;
  Extra = ExtraNumbersFact{Rectangle, {}, 0, {}};
}

void Collector::ValidNumber(NumberRole Role, std::int32_t Rectangle, std::int32_t Value,
                            const TokenFact &Read) {
  // The facts that quote a number's whole run watch it to its end.
  const auto Watched = [&](std::size_t &Kept) {
    TokenFact Fact = Read;
    Fact.Run = Scan.Watch(Read.At.Offset, false);
    if (Kept++ < WindowsOfAKind)
      Fact.At = Scan.PlaceAt(Read.At.Offset, Read.At.Length, true);
    return Fact;
  };
  if (Role == NumberRole::Count) {
    std::size_t Always = 0;
    Found.CountToken = Watched(Always);
    Found.CountSeen = true;
  } else if (Role == NumberRole::X1) {
    FirstCornerAt = Read.At;
  } else if (Role == NumberRole::X2) {
    SecondX = Value;
  } else if (Role == NumberRole::Y2) {
    SecondCornerEnd = Read.At.Offset + Read.At.Length;
    OddWindow = -1;
    // A rectangle the warnings will name shows the line its numbers are on, while they share
    // one: the window must be taken while the scanner is on that line.
    const bool Odd = FirstX >= SecondX || FirstY >= Value;
    if (Odd && FirstCornerAt.Line == Read.At.Line && OddWindows++ < WindowsOfAKind)
      OddWindow =
          Scan.PlaceAt(FirstCornerAt.Offset, SecondCornerEnd - FirstCornerAt.Offset, true).Window;
  }
  if (Read.At.Length == static_cast<std::uint64_t>(MaxTokenLength)) {
    Found.SplitTokens.push_back({Watched(SplitWindows), Rectangle});
  }
  // Only a negative value without a minus can be a hexadecimal number read as negative: the
  // token is converted again for its form only then.
  if (Value < 0 && Read.Token[0] != '-' &&
      ConvertToken(Read.Token.c_str(), static_cast<std::int32_t>(Read.Token.size())).Hexadecimal) {
    Found.NegativeHex.push_back({Watched(HexWindows), Role, Rectangle, Value});
  }
}

void Collector::LineSkipped(std::int32_t Rectangle, std::int64_t, std::int64_t End) {
  CatchUp(static_cast<std::uint64_t>(End));
  if (const std::int32_t Code = TakeFailure())
    Fail(Code, Scan.PlaceAt(static_cast<std::uint64_t>(End), 0, false));
  else if (Extra.Count > 0)
    Found.ExtraNumbers.push_back(Extra);
  Extra = ExtraNumbersFact{Rectangle, {}, 0, {}};
  ExtraMark = ~std::uint64_t{0};
}

void Collector::RunEnded(const RunSeen &Run) {
  if (Ended && !InTail) {
    Found.ReadsOnAfterStop = Found.ReadsOnAfterStop || Run.Start >= StopEnd;
    return;
  }
  if (InTail) {
    if (Run.Start < Found.Final)
      return;
    if (!Found.UnreadSeen) {
      Found.UnreadSeen = true;
      Found.Unread.At = Scan.PlaceAt(Run.Start, Run.Length, true);
      Found.Unread.Token = std::string(Run.Token);
    }
    TailValidRuns += Run.Converted.Valid ? 1 : 0;
    return;
  }
  if (Run.Start < ExtraMark || !Run.Converted.Valid)
    return;
  if (Extra.Count++ == 0)
    Extra.At = Scan.PlaceAt(Run.Start, Run.Token.size(), ExtraWindows++ < WindowsOfAKind);
  if (Extra.FirstFew.size() < 4)
    Extra.FirstFew.emplace_back(Run.Token);
}

void Collector::LineEnded(std::uint64_t) {
  Found.LineFeedSeen = true;
  if (InTail && TailValidRuns >= 4)
    ++Found.TailRectangleLines;
  TailValidRuns = 0;
}

void Collector::LoneCarriageReturn(std::uint64_t Offset) {
  if (Ended && !InTail)
    return;
  if (Found.LoneReturns++ == 0)
    Found.FirstLoneReturn = Scan.PlaceAt(Offset, 1, true);
}

void Collector::MarkMet(std::uint64_t Offset) {
  Found.Marked = true;
  Found.MarkAt = Scan.PlaceAt(Offset, 1, true);
  // The line the mark cuts short is the last the job could have read.
  if (InTail && TailValidRuns >= 4)
    ++Found.TailRectangleLines;
  TailValidRuns = 0;
}

bool Collector::Counted(std::int32_t Count) {
  Found.Count = Count;
  // The refusal of a count beyond the tables is the statement's last failure when it comes.
  if (const std::int32_t Code = TakeFailure()) {
    Fail(Code, Found.CountToken.At);
    Found.LoneReturnsBeforeFailure = Found.CountToken.LoneReturnsBefore;
  }
  return Checked(Check::Count, 0);
}

bool Collector::CornerChecked(std::int32_t Corner) {
  const std::int32_t Rectangle = (Corner + 1) / 2;
  if (!Checked(Corner % 2 == 0 ? Check::SecondCorner : Check::FirstCorner, Rectangle))
    return false;
  if (Corner % 2 != 0) {
    FirstX = CornerX;
    FirstY = CornerY;
    return true;
  }
  const ReadRectangle Read{FirstX, FirstY, CornerX, CornerY, FirstCornerAt.Offset};
  Found.Rectangles.push_back(Read);
  ReadingRectangle = Rectangle + 1;
  if (Read.X1 < Read.X2 && Read.Y1 < Read.Y2)
    return true;
  Place At = FirstCornerAt;
  At.Length = SecondCornerEnd - At.Offset;
  At.Window = OddWindow;
  Found.OddRectangles.push_back({Rectangle, Read, At});
  return true;
}

// The job's check: a pending failure stops the reading here.
bool Collector::Checked(Check Which, std::int32_t Rectangle) {
  if (const std::int32_t Code = TakeFailure())
    Fail(Code, Place{});
  if (PendingFailure == 0) {
    Found.Malformed.clear();
    return true;
  }
  Ended = true;
  StopEnd = Scan.Position();
  Found.Stops = true;
  Found.StopCode = PendingFailure;
  Found.StopCheck = Which;
  Found.StopRectangle = Rectangle;
  return false;
}

void Collector::Closing(TextFile &File) {
  Found.Final = static_cast<std::uint64_t>(ReadOffset(File));
  CatchUp(Found.Final);
  Ended = true;
  InTail = true;
  TailValidRuns = 0;
  // At the end of what the host gives, the text file holds a mark of its own, never delivered.
  const bool AtEnd = File.BufferStart == static_cast<std::int64_t>(DeliveredBytes);
  CatchUp(PendingStart + PendingCount);
  if (AtEnd)
    Found.ReadToEnd = true;
  else if (CanReadPast(File.Handle))
    ReadTail(File);
}

// The bytes after the job's last read, past the text file, which stays as the job leaves it.
void Collector::ReadTail(TextFile &File) {
  std::uint8_t Chunk[1 << 16];
  for (;;) {
    std::int32_t Got = 0;
    if (ReadPastTextFile(File, Chunk, sizeof Chunk, &Got) != 0)
      return;
    if (Got <= 0) {
      Found.ReadToEnd = true;
      return;
    }
    Scan.Feed(Chunk, static_cast<std::size_t>(Got));
    DeliveredBytes += static_cast<std::uint64_t>(Got);
    if (Shows.Due(DeliveredBytes))
      Shows.Tick(DeliveredBytes, Activity());
  }
}

bool Collector::Closed() {
  if (const std::int32_t Code = TakeFailure())
    Fail(Code, Place{});
  return Checked(Check::Close, 0);
}

void Collector::Finish() {
  CatchUp(PendingStart + PendingCount);
  // What the job never read may go on past what was delivered: runs and lines end here all
  // the same, for the places' lengths and windows.
  Scan.Finish();
  if (InTail && TailValidRuns >= 4)
    ++Found.TailRectangleLines;
  Found.MoreAfterMark = Scan.NonSeparatorAfterMark();
  Found.BytesRead = DeliveredBytes;
  Shows.Clear();
  ResolveRuns(Found.CountToken);
  ResolveRuns(Found.Unread);
  for (TokenFact &Malformed : Found.Malformed)
    ResolveRuns(Malformed);
  for (SplitTokenFact &Split : Found.SplitTokens)
    ResolveRuns(Split.Token);
  for (NegativeHexFact &Hex : Found.NegativeHex)
    ResolveRuns(Hex.Token);
}

} // namespace

Facts CollectFile(const char *Name, std::vector<Excerpt> &Excerpts, bool ShowProgress) {
  Facts Found;
  Collector Reading(Found, Excerpts, ShowProgress);
  // A failure some earlier work in this process left unchecked is not this file's.
  TakeFailure();
  TextFile File{};
  ReadRectangleFile(File, Name, MaxRectangles, CapacityError, Reading, &Reading);
  Reading.Finish();
  // A stop leaves the file open in the job, which ends there; the explainer goes on, and a
  // failure of this close is no part of what the job would do.
  if (File.Mode != FileMode::Closed) {
    CloseText(File);
    TakeFailure();
  }
  return Found;
}
