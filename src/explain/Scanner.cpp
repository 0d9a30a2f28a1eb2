#include "explain/Scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The bytes of a word that are Byte, each as its top bit: exact for every byte (no carry from
// one byte reaches the next), so that line feeds can be counted from it.
constexpr std::uint64_t EachByte = 0x0101010101010101;
constexpr std::uint64_t LowSeven = 0x7F7F7F7F7F7F7F7F;

std::uint64_t Matches(std::uint64_t Word, std::uint8_t Byte) {
  const std::uint64_t Apart = Word ^ (EachByte * Byte);
  return ~(((Apart & LowSeven) + LowSeven) | Apart | LowSeven);
}

static_assert(std::endian::native == std::endian::little, "a word's first byte is its lowest");

} // namespace

// Most bytes of a long file are blanks between numbers, the middle of a long run, a stretch of
// carriage returns, or bytes nobody reads any more: those take the short ways, which only count
// them, and every other byte the whole one.
void Scanner::Feed(const std::uint8_t *Bytes, std::size_t Count) {
  Chunk = Bytes;
  ChunkStart = Next;
  const void *Mark = std::memchr(Bytes, EndOfFileMark, Count);
  ChunkMark = Mark == nullptr
                  ? Count
                  : static_cast<std::size_t>(static_cast<const std::uint8_t *>(Mark) - Bytes);
  std::size_t Index = 0;
  while (Index < Count) {
    if (MarkSeen && OpenWindows.empty()) {
      Index = PastMark(Bytes, Index, Count);
      continue;
    }
    if (!MarkSeen && Quiet()) {
      if (!Runs)
        Index = Unwatched(Bytes, Index, Count);
      else if (!RunOpen)
        Index = Separators(Bytes, Index, Count);
      else if (OpenWatches.empty() && RunKept == static_cast<std::size_t>(MaxTokenLength))
        Index = RunMiddle(Bytes, Index, Count);
      if (Index == Count)
        break;
    } else if (!MarkSeen && PreviousWasReturn && OpenWindows.empty() &&
               Bytes[Index] == CarriageReturn) {
      Index = Returns(Bytes, Index, Count);
      continue;
    }
    Take(Bytes[Index++]);
  }
  KeepRecent(Bytes, Count);
  Chunk = nullptr;
  ChunkStart = Next;
}

std::size_t Scanner::Separators(const std::uint8_t *Bytes, std::size_t Index, std::size_t Count) {
  for (; Index < Count; ++Index) {
    const std::uint8_t Byte = Bytes[Index];
    if (!IsSeparator(Byte) || Byte == CarriageReturn || Byte == EndOfFileMark)
      break;
    if (Byte == LineFeed) {
      ++Line;
      LineStart = Next + 1;
    }
    ++Next;
  }
  return Index;
}

std::size_t Scanner::RunMiddle(const std::uint8_t *Bytes, std::size_t Index, std::size_t Count) {
  const std::size_t From = Index;
  while (Index < Count && !IsSeparator(Bytes[Index]))
    ++Index;
  Next += Index - From;
  RunLength += Index - From;
  return Index;
}

// Nobody reads these bytes: a carriage return that is not the first of a CR LF pair, or the
// mark, needs the whole way; up to there, a word at a time, the line feeds are only counted.
std::size_t Scanner::Unwatched(const std::uint8_t *Bytes, std::size_t Index, std::size_t Count) {
  const std::size_t End = std::min(Count, ChunkMark);
  const std::size_t From = Index;
  std::uint64_t Feeds = 0;
  // While the byte after the word is there to look at.
  for (; End - Index > sizeof(std::uint64_t); Index += sizeof(std::uint64_t)) {
    std::uint64_t Word;
    std::memcpy(&Word, Bytes + Index, sizeof Word);
    const std::uint64_t Feed = Matches(Word, LineFeed);
    if (const std::uint64_t Return = Matches(Word, CarriageReturn)) {
      // Each return's pair is the byte after it: the line feeds' bits a byte down, and the
      // next word's first byte for the last.
      const std::uint64_t Paired = Feed >> 8 | std::uint64_t{Bytes[Index + sizeof Word] == LineFeed}
                                                   << 63;
      if ((Return & ~Paired) != 0)
        break;
    }
    // One bit a line feed at the bottom of its byte; the product sums the bytes into the top one.
    Feeds += ((Feed >> 7) * EachByte) >> 56;
  }
  for (; Index < End; ++Index) {
    if (Bytes[Index] == CarriageReturn && !(Index + 1 < End && Bytes[Index + 1] == LineFeed))
      break;
    Feeds += Bytes[Index] == LineFeed ? 1 : 0;
  }
  if (Feeds > 0) {
    Line += static_cast<std::int64_t>(Feeds);
    std::size_t Last = Index;
    while (Bytes[--Last] != LineFeed) {
    }
    LineStart = Next + (Last - From) + 1;
  }
  Next += Index - From;
  return Index;
}

// A carriage return followed by more of them: it and all of them but the last are lone.
std::size_t Scanner::Returns(const std::uint8_t *Bytes, std::size_t Index, std::size_t Count) {
  const std::size_t From = Index;
  while (Index < Count && Bytes[Index] == CarriageReturn)
    ++Index;
  const std::uint64_t First = Next - 1;
  Next += Index - From;
  Tell.LoneCarriageReturns(First, Index - From);
  return Index;
}

std::size_t Scanner::PastMark(const std::uint8_t *Bytes, std::size_t Index, std::size_t Count) {
  for (std::size_t Look = Index; Look < Count && !AfterMark; ++Look)
    AfterMark = !IsSeparator(Bytes[Look]);
  Next += Count - Index;
  return Count;
}

void Scanner::Take(std::uint8_t Byte) {
  if (MarkSeen || Byte == EndOfFileMark) {
    AfterMark = AfterMark || (MarkSeen && !IsSeparator(Byte));
    if (!MarkSeen)
      MeetMark();
    // The windows still show the rest of their line, the mark and what follows it included.
    if (Byte == LineFeed)
      CloseWindows(false, true);
    else if (!OpenWindows.empty())
      ExtendWindows(Byte);
    ++Next;
    return;
  }
  if (PreviousWasReturn && Byte != LineFeed)
    Tell.LoneCarriageReturns(Next - 1, 1);
  PreviousWasReturn = Byte == CarriageReturn;
  if (IsSeparator(Byte)) {
    if (RunOpen)
      EndRun();
  } else if (Runs) {
    InRunByte(Byte);
  }
  if (Byte == LineFeed)
    EndLine();
  else if (!OpenWindows.empty())
    ExtendWindows(Byte);
  ++Next;
}

void Scanner::EndLine() {
  CloseWindows(false, true);
  ++Line;
  LineStart = Next + 1;
}

// The mark ends the file for the job: what stands before it ends there too.
void Scanner::MeetMark() {
  if (RunOpen)
    EndRun();
  if (PreviousWasReturn)
    Tell.LoneCarriageReturns(Next - 1, 1);
  PreviousWasReturn = false;
  MarkSeen = true;
  Tell.MarkMet(Next);
}

void Scanner::InRunByte(std::uint8_t Byte) {
  if (!RunOpen) {
    RunOpen = true;
    CurrentRunStart = Next;
    RunLength = 0;
    RunKept = 0;
  }
  if (RunKept < static_cast<std::size_t>(MaxTokenLength))
    RunToken[RunKept++] = static_cast<char>(Byte);
  ++RunLength;
  for (std::size_t Index : OpenWatches) {
    RunWatch &Watch = Watches[Index];
    if (Watch.Head.size() < HeadBytes && Next >= Watch.From)
      Watch.Head += static_cast<char>(Byte);
  }
}

// Called at the separator after the run, before it is taken: the run's last bytes are the most
// recent ones.
void Scanner::EndRun() {
  RunOpen = false;
  const std::uint64_t End = CurrentRunStart + RunLength;
  for (std::size_t Index : OpenWatches) {
    RunWatch &Watch = Watches[Index];
    Watch.Ended = true;
    Watch.Tail = BytesBetween(End - std::min<std::uint64_t>(TailBytes, End - Watch.From), End);
  }
  OpenWatches.clear();
  Tell.RunEnded({CurrentRunStart, RunLength, std::string_view(RunToken, RunKept)});
}

void Scanner::WantRuns(bool Wanted) {
  Runs = Wanted;
  if (!Wanted) {
    RunOpen = false;
    OpenWatches.clear();
  }
}

void Scanner::Finish() {
  if (!MarkSeen) {
    if (RunOpen)
      EndRun();
    if (PreviousWasReturn)
      Tell.LoneCarriageReturns(Next - 1, 1);
    PreviousWasReturn = false;
  }
  CloseWindows(false, false);
}

std::uint8_t Scanner::ByteAt(std::uint64_t Offset) const {
  if (Chunk != nullptr && Offset >= ChunkStart)
    return Chunk[Offset - ChunkStart];
  return Ring[Offset % RingSize];
}

// Bytes from From to To, which must still be kept: in the chunk being fed, or in the ring of
// what came before it.
std::string Scanner::BytesBetween(std::uint64_t From, std::uint64_t To) const {
  std::string Bytes;
  Bytes.reserve(static_cast<std::size_t>(To - From));
  for (std::uint64_t Offset = From; Offset < To; ++Offset)
    Bytes += static_cast<char>(ByteAt(Offset));
  return Bytes;
}

void Scanner::KeepRecent(const std::uint8_t *Bytes, std::size_t Count) {
  for (std::size_t Index = Count - std::min(Count, RingSize); Index < Count; ++Index)
    Ring[(ChunkStart + Index) % RingSize] = Bytes[Index];
}

Place Scanner::PlaceAt(std::uint64_t Offset, std::uint64_t Length, bool Keep) {
  Place At;
  At.Offset = Offset;
  At.Length = Length;
  At.Line = Line;
  At.Column = static_cast<std::int64_t>(Offset - LineStart) + 1;
  if (!Keep)
    return At;
  const std::uint64_t Kept = Chunk != nullptr ? ChunkStart : Next;
  const std::uint64_t Oldest = Kept > RingSize ? Kept - RingSize : 0;
  Excerpt Window;
  Window.Start = std::max({LineStart, Offset > WindowBefore ? Offset - WindowBefore : 0, Oldest});
  Window.Line = Line;
  Window.CutLeft = Window.Start > LineStart;
  // A place found late, after a stretch that was only counted, may have more of its line behind
  // it than a window holds: the window is full at once, and the line goes on.
  const std::uint64_t End = std::min(Next, Window.Start + WindowBefore + WindowAfter);
  Window.Bytes = BytesBetween(Window.Start, End);
  Window.CutRight = End < Next;
  At.Window = static_cast<std::int32_t>(Windows.size());
  Windows.push_back(std::move(Window));
  if (End == Next)
    OpenWindows.push_back(At.Window);
  return At;
}

std::size_t Scanner::Watch(std::uint64_t From) {
  RunWatch Watch;
  Watch.From = From;
  Watch.Head = BytesBetween(From, std::min<std::uint64_t>(Next, From + HeadBytes));
  // A run that has already ended ended just before the position.
  Watch.Ended = !RunOpen;
  if (Watch.Ended)
    Watch.Tail = BytesBetween(Next - std::min<std::uint64_t>(TailBytes, Next - From), Next);
  Watches.push_back(std::move(Watch));
  if (RunOpen)
    OpenWatches.push_back(Watches.size() - 1);
  return Watches.size() - 1;
}

void Scanner::Forget(std::int32_t Window) {
  OpenWindows.erase(std::remove(OpenWindows.begin(), OpenWindows.end(), Window), OpenWindows.end());
  if (Window >= 0 && static_cast<std::size_t>(Window) + 1 == Windows.size())
    Windows.pop_back();
}

// A window is full once it holds WindowBefore + WindowAfter bytes. A full window waits on a
// carriage return, without keeping it, to see whether a line feed follows and the line ends
// there; any other byte shows that the line goes on. So a full window takes no more bytes,
// however many carriage returns come.
void Scanner::ExtendWindows(std::uint8_t Byte) {
  for (auto Open = OpenWindows.begin(); Open != OpenWindows.end();) {
    Excerpt &Window = Windows[static_cast<std::size_t>(*Open)];
    if (Window.Bytes.size() >= WindowBefore + WindowAfter) {
      if (Byte == CarriageReturn && !Window.CutRight) {
        // The first carriage return after the window filled: held, not kept, and the line
        // taken to go on unless a line feed comes next.
        Window.CutRight = true;
        ++Open;
        continue;
      }
      Window.CutRight = true;
      Open = OpenWindows.erase(Open);
      continue;
    }
    Window.Bytes += static_cast<char>(Byte);
    ++Open;
  }
}

void Scanner::CloseWindows(bool LineGoesOn, bool LineEnded) {
  for (std::int32_t Open : OpenWindows) {
    Excerpt &Window = Windows[static_cast<std::size_t>(Open)];
    Window.CutRight = LineGoesOn;
    Window.EndsLine = LineEnded;
  }
  OpenWindows.clear();
}
