// The explainer's side of the rectangle file's reading: the job's own reading routine runs over
// the job's own text file, and what it reports of each number, line skip and check becomes a
// fact. The bytes the text file takes from the host pass through the scanner once, no sooner
// than the job has read them, so that every byte is seen in the part of the reading that took
// it; after the job's last read, the rest of a regular file is read on, for what the job leaves
// unread. A pipe or a device is never read further than the job reads it.
#include <algorithm>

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
// Extra numbers quoted in the warning about them.
constexpr std::uint8_t QuotedExtras = 4;

std::string HostWords(std::int32_t Code) {
  char Words[256];
  Host->DescribeError(Code, Words, sizeof Words);
  return Words;
}

class Collector final : public ByteTap, public ScanListener {
public:
  Collector(Facts &Into, Progress *Shows, bool Briefly)
      : Found(Into), Scan(*this, Into.Excerpts), Shows(Shows), Briefly(Briefly) {}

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
  void LoneCarriageReturns(std::uint64_t First, std::uint64_t Count) override;
  void MarkMet(std::uint64_t Offset) override;

  // After the reading: what was delivered and not yet seen, then the runs' lengths.
  void Finish();

private:
  Facts &Found;
  Scanner Scan;
  Progress *Shows;
  bool Briefly;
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
  std::int32_t ReadingRectangle = 0; // being read, for the progress line
  bool Ended = false;                // the job has stopped or closed the file
  std::uint64_t StopEnd = 0;         // where the stopping statement's reading ended
  bool InTail = false;
  // Numbers after the last one the job read, up to the end of its line.
  std::uint64_t ExtraMark = ~std::uint64_t{0};
  ExtraNumbersFact Extra{};
  std::size_t ExtraWindows = 0, OddWindows = 0, SplitWindows = 0, HexWindows = 0;

  void CatchUp(std::uint64_t To);
  void Fail(std::int32_t Code, Place At);
  bool Checked(Check Which, std::int32_t Rectangle);
  TokenFact Token(const TokenRead &Read, std::uint64_t End, bool KeepWindow);
  void ValidNumber(NumberRole Role, std::int32_t Rectangle, std::int32_t Value,
                   const TokenFact &Read);
  void ResolveRun(const RunSeen &Run);
  void ReadTail(TextFile &File);
  void Tick();
  std::string Activity() const;
};

void Collector::Delivered(const std::uint8_t *Bytes, std::int32_t Count) {
  // The text file refills only once it has handed out every byte it held.
  CatchUp(PendingStart + PendingCount);
  PendingStart = DeliveredBytes;
  PendingCount = static_cast<std::size_t>(Count);
  std::copy(Bytes, Bytes + Count, Pending);
  DeliveredBytes += static_cast<std::uint64_t>(Count);
  Tick();
}

void Collector::CatchUp(std::uint64_t To) {
  const std::uint64_t From = Scan.Position();
  if (To <= From || From < PendingStart)
    return;
  const std::uint64_t Last = std::min<std::uint64_t>(To, PendingStart + PendingCount);
  if (Last > From)
    Scan.Feed(Pending + (From - PendingStart), static_cast<std::size_t>(Last - From));
}

void Collector::Tick() {
  if (Shows != nullptr && Shows->Due())
    Shows->Show(DeliveredBytes, Activity());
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

TokenFact Collector::Token(const TokenRead &Read, std::uint64_t End, bool KeepWindow) {
  TokenFact Fact;
  const auto First = static_cast<std::uint64_t>(Read.Start);
  Fact.At = Scan.PlaceAt(First, End - First, KeepWindow);
  Fact.Take(std::string_view(Read.Bytes, static_cast<std::size_t>(Read.Length)));
  Fact.Converted = Read.Converted;
  Fact.LoneReturnsBefore = Found.LoneReturns;
  return Fact;
}

void Collector::NumberRead(NumberRole Role, std::int32_t Rectangle, const TokenRead &Read,
                           std::int64_t End) {
  const auto Last = static_cast<std::uint64_t>(End);
  CatchUp(Last);
  ReadingRectangle = std::max(Rectangle, 1);
  if (const std::int32_t Code = TakeFailure()) {
    const TokenFact Taken = Token(Read, Last, true);
    Fail(Code, Taken.At);
    if (Code == InvalidNumberError)
      Found.Malformed.push_back({Taken, Scan.Watch(Taken.At.Offset), {}, {}});
  } else if (Read.Length == 0) {
    if (Found.MissingCount++ == 0) {
      Found.MissingAt = Scan.PlaceAt(Last, 0, true);
      Found.MissingRole = Role;
      Found.FirstMissingRectangle = Rectangle;
    }
  } else {
    ValidNumber(Role, Rectangle, Read.Converted.Value, Token(Read, Last, false));
  }
  // What follows on this line, should the job skip it next, is extra.
  ExtraMark = Last;
  Extra = ExtraNumbersFact{Rectangle, {}, 0, {}, 0};
}

void Collector::ValidNumber(NumberRole Role, std::int32_t Rectangle, std::int32_t Value,
                            const TokenFact &Read) {
  // The facts that quote a number keep a window of its line while there is room; each learns
  // its run's length when the run ends (ResolveRun).
  const auto Windowed = [&](std::size_t &Kept) {
    TokenFact Fact = Read;
    if (Kept++ < WindowsOfAKind)
      Fact.At = Scan.PlaceAt(Read.At.Offset, Read.At.Length, true);
    return Fact;
  };
  if (Role == NumberRole::Count) {
    std::size_t Always = 0;
    Found.CountToken = Windowed(Always);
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
  // Hexadecimal digits are a 32-bit pattern: of $80000000 or more they read as negative, and a
  // minus before more than $80000000 turns that round to positive.
  const bool Minus = Read.Bytes[0] == '-';
  if (Read.Converted.Hexadecimal && (Minus ? Value > 0 : Value < 0))
    Found.Hexadecimals.push_back({Windowed(HexWindows), Role, Rectangle, Value});
  // A number as long as a token may be the start of a longer run, which only the run's end
  // tells; its window is the last taken, so that it can go with it.
  if (Read.At.Length == static_cast<std::uint64_t>(MaxTokenLength))
    Found.SplitTokens.push_back({Windowed(SplitWindows), Rectangle});
}

// The facts whose tokens lie in a run that has just ended learn its length from their start. A
// number as long as a token that the run does not go on past splits nothing, and is let go.
void Collector::ResolveRun(const RunSeen &Run) {
  const std::uint64_t End = Run.Start + Run.Length;
  const auto Reach = [&](TokenFact &Fact) {
    if (Fact.At.Offset >= Run.Start && Fact.At.Offset < End)
      Fact.At.Length = std::max(Fact.At.Length, End - Fact.At.Offset);
  };
  if (Found.CountSeen)
    Reach(Found.CountToken);
  for (MalformedFact &Malformed : Found.Malformed)
    Reach(Malformed.Token);
  for (auto Hex = Found.Hexadecimals.rbegin();
       Hex != Found.Hexadecimals.rend() && Hex->Token.At.Offset >= Run.Start; ++Hex)
    Reach(Hex->Token);
  auto &Splits = Found.SplitTokens;
  while (!Splits.empty() && Splits.back().Token.At.Offset >= Run.Start &&
         End - Splits.back().Token.At.Offset <= static_cast<std::uint64_t>(MaxTokenLength)) {
    if (Splits.back().Token.At.Window >= 0) {
      Scan.Forget(Splits.back().Token.At.Window);
      --SplitWindows;
    }
    Splits.pop_back();
  }
  for (auto Split = Splits.rbegin(); Split != Splits.rend() && Split->Token.At.Offset >= Run.Start;
       ++Split)
    Reach(Split->Token);
}

void Collector::LineSkipped(std::int32_t Rectangle, std::int64_t, std::int64_t End) {
  CatchUp(static_cast<std::uint64_t>(End));
  if (const std::int32_t Code = TakeFailure())
    Fail(Code, Scan.PlaceAt(static_cast<std::uint64_t>(End), 0, false));
  else if (Extra.Count > 0)
    Found.ExtraNumbers.push_back(Extra);
  Extra = ExtraNumbersFact{Rectangle, {}, 0, {}, 0};
  ExtraMark = ~std::uint64_t{0};
}

void Collector::RunEnded(const RunSeen &Run) {
  ResolveRun(Run);
  if (Ended && !InTail) {
    Found.ReadsOnAfterStop = Found.ReadsOnAfterStop || Run.Start >= StopEnd;
    return;
  }
  if (InTail) {
    if (Run.Start < Found.Final)
      return;
    Found.UnreadSeen = true;
    Found.Unread.At = Scan.PlaceAt(Run.Start, Run.Length, true);
    Found.Unread.Take(Run.Head);
    // Past the first unread number, nothing but carriage returns, line feeds and the mark
    // matters: the scanner only counts the rest.
    Scan.WantRuns(false);
    return;
  }
  if (Run.Start < ExtraMark)
    return;
  // A run the job skips is converted here, once, the only time anything converts it.
  if (!ConvertToken(Run.Head.data(), static_cast<std::int32_t>(Run.Head.size())).Valid)
    return;
  if (Extra.Count++ == 0)
    Extra.At = Scan.PlaceAt(Run.Start, Run.Head.size(), ExtraWindows++ < WindowsOfAKind);
  if (Extra.Quoted < QuotedExtras) {
    Extra.FirstFew += Extra.Quoted++ > 0 ? " " : "";
    Extra.FirstFew += Run.Head;
  }
}

void Collector::LoneCarriageReturns(std::uint64_t First, std::uint64_t Count) {
  if (Ended && !InTail)
    return;
  if (Found.LoneReturns == 0)
    Found.FirstLoneReturn = Scan.PlaceAt(First, 1, true);
  Found.LoneReturns += Count;
}

void Collector::MarkMet(std::uint64_t Offset) {
  Found.Marked = true;
  Found.MarkAt = Scan.PlaceAt(Offset, 1, true);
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
  if (PendingFailure != InvalidNumberError && PendingFailure != CapacityError)
    Found.StopWords = HostWords(PendingFailure);
  return false;
}

void Collector::Closing(TextFile &File) {
  Found.Final = static_cast<std::uint64_t>(ReadOffset(File));
  CatchUp(Found.Final);
  Ended = true;
  InTail = true;
  // At the end of what the host gives, the text file holds a mark of its own, never delivered.
  const bool AtEnd = File.BufferStart == static_cast<std::int64_t>(DeliveredBytes);
  CatchUp(PendingStart + PendingCount);
  Found.Rereadable = Host->CanReadPast(File.Handle);
  if (AtEnd)
    Found.ReadToEnd = true;
  else if (Found.Rereadable)
    ReadTail(File);
}

// The bytes after the job's last read, past the text file, which stays as the job leaves it.
void Collector::ReadTail(TextFile &File) {
  std::uint8_t Chunk[1 << 16];
  while (!Briefly || !(Found.UnreadSeen || Found.Marked)) {
    std::int32_t Got = 0;
    if (ReadPastTextFile(File, Chunk, sizeof Chunk, &Got) != 0)
      return;
    if (Got <= 0) {
      Found.ReadToEnd = true;
      return;
    }
    Scan.Feed(Chunk, static_cast<std::size_t>(Got));
    DeliveredBytes += static_cast<std::uint64_t>(Got);
    Tick();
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
  Found.LineFeedSeen = Scan.LineFeedSeen();
  Found.MoreAfterMark = Scan.NonSeparatorAfterMark();
  Found.BytesRead = DeliveredBytes;
  for (MalformedFact &Malformed : Found.Malformed) {
    const RunWatch &Watched = Scan.Watched(Malformed.Watch);
    Malformed.Head = Watched.Head;
    Malformed.Tail = Watched.Tail;
  }
}

// Standard input is read from the descriptor the process holds, not opened again by name.
std::int32_t OpenInput(const char *, FileHandle *Handle) { return Host->OpenStandardInput(Handle); }

} // namespace

Facts CollectFile(const Source &From, Progress *Shows, bool Briefly) {
  Facts Found;
  Collector Reading(Found, Shows, Briefly);
  HostServices Services = *Host;
  if (From.StandardInput)
    Services.OpenExisting = OpenInput;
  const ScopedHost ReadingInput(Services);
  const ScopedChanges Changed(From.Changes);
  // A failure some earlier work in this process left unchecked is not this file's.
  TakeFailure();
  TextFile File{};
  ReadRectangleFile(File, From.Name.c_str(), MaxRectangles, CapacityError, Reading, &Reading);
  Reading.Finish();
  // A stop leaves the file open in the job, which ends there; the explainer goes on, and a
  // failure of this close is no part of what the job would do.
  if (File.Mode != FileMode::Closed) {
    Found.Rereadable = Host->CanReadPast(File.Handle);
    CloseText(File);
    TakeFailure();
  }
  Found.Rereadable = Found.Rereadable && !From.StandardInput;
  if (!Found.Stops)
    ForeseeResultFile(From.Name.c_str(), Found);
  return Found;
}
