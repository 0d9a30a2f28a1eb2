#include "explain/Scanner.h"

#include <algorithm>

// Most bytes of a long file are blanks between numbers or the middle of a long run, where
// nothing happens but counting: those take the short ways, every other byte the whole one.
void Scanner::Feed(const std::uint8_t *Bytes, std::size_t Count) {
  std::size_t Index = 0;
  while (Index < Count) {
    if (!MarkSeen && !PreviousWasReturn && OpenWindows.empty()) {
      if (!RunOpen)
        Index = PlainSeparators(Bytes, Index, Count);
      else if (OpenWatches.empty() && RunKept == static_cast<std::size_t>(MaxTokenLength))
        Index = RunMiddle(Bytes, Index, Count);
      if (Index == Count)
        return;
    }
    Take(Bytes[Index++]);
  }
}

std::size_t Scanner::PlainSeparators(const std::uint8_t *Bytes, std::size_t Index,
                                     std::size_t Count) {
  for (; Index < Count; ++Index) {
    const std::uint8_t Byte = Bytes[Index];
    if (!IsSeparator(Byte) || Byte == LineFeed || Byte == CarriageReturn || Byte == EndOfFileMark)
      break;
    Ring[Next++ % RingSize] = Byte;
  }
  return Index;
}

std::size_t Scanner::RunMiddle(const std::uint8_t *Bytes, std::size_t Index, std::size_t Count) {
  for (; Index < Count && !IsSeparator(Bytes[Index]); ++Index) {
    RunTail[RunLength++ % TailBytes] = Bytes[Index];
    Ring[Next++ % RingSize] = Bytes[Index];
  }
  return Index;
}

void Scanner::Take(std::uint8_t Byte) {
  if (MarkSeen || Byte == EndOfFileMark) {
    AfterMark = AfterMark || (MarkSeen && !IsSeparator(Byte));
    if (!MarkSeen)
      MeetMark();
    // The windows still show the rest of their line, the mark and what follows it included.
    if (Byte == LineFeed)
      CloseWindows(false);
    else if (!OpenWindows.empty())
      ExtendWindows(Byte);
    ++Next;
    return;
  }
  if (PreviousWasReturn && Byte != LineFeed)
    Tell.LoneCarriageReturn(Next - 1);
  PreviousWasReturn = Byte == CarriageReturn;
  if (IsSeparator(Byte)) {
    if (RunOpen)
      EndRun();
  } else {
    InRunByte(Byte);
  }
  Ring[Next % RingSize] = Byte;
  if (Byte == LineFeed) {
    CloseWindows(false);
    Tell.LineEnded(Next);
    ++Line;
    LineStart = Next + 1;
  } else if (!OpenWindows.empty()) {
    ExtendWindows(Byte);
  }
  ++Next;
}

// The mark ends the file for the job: what stands before it ends there too.
void Scanner::MeetMark() {
  if (RunOpen)
    EndRun();
  if (PreviousWasReturn)
    Tell.LoneCarriageReturn(Next - 1);
  PreviousWasReturn = false;
  MarkSeen = true;
  Ring[Next % RingSize] = EndOfFileMark;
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
  RunTail[RunLength % TailBytes] = Byte;
  ++RunLength;
  for (std::size_t Index : OpenWatches) {
    RunWatch &Watch = Watches[Index];
    if (Watch.KeepText && Watch.Head.size() < HeadBytes && Next >= Watch.From)
      Watch.Head += static_cast<char>(Byte);
  }
}

void Scanner::EndRun() {
  RunOpen = false;
  const std::uint64_t End = CurrentRunStart + RunLength;
  for (std::size_t Index : OpenWatches) {
    RunWatch &Watch = Watches[Index];
    Watch.Length = End - Watch.From;
    Watch.Ended = true;
    if (!Watch.KeepText)
      continue;
    const std::uint64_t Kept = std::min<std::uint64_t>(TailBytes, Watch.Length);
    for (std::uint64_t Back = Kept; Back > 0; --Back)
      Watch.Tail += static_cast<char>(RunTail[(RunLength - Back) % TailBytes]);
  }
  OpenWatches.clear();
  const RunSeen Run{CurrentRunStart, RunLength, std::string_view(RunToken, RunKept),
                    ConvertToken(RunToken, static_cast<std::int32_t>(RunKept))};
  Tell.RunEnded(Run);
}

void Scanner::Finish() {
  if (MarkSeen) {
    CloseWindows(false);
    return;
  }
  if (RunOpen)
    EndRun();
  if (PreviousWasReturn)
    Tell.LoneCarriageReturn(Next - 1);
  PreviousWasReturn = false;
  CloseWindows(false);
}

std::string Scanner::RecentBytes(std::uint64_t From) const {
  std::string Bytes;
  for (std::uint64_t Offset = std::max(From, Next > RingSize ? Next - RingSize : 0); Offset < Next;
       ++Offset)
    Bytes += static_cast<char>(Ring[Offset % RingSize]);
  return Bytes;
}

Place Scanner::PlaceAt(std::uint64_t Offset, std::uint64_t Length, bool Keep) {
  Place At;
  At.Offset = Offset;
  At.Length = Length;
  At.Line = Line;
  At.Column = static_cast<std::int64_t>(Offset - LineStart) + 1;
  if (!Keep)
    return At;
  Excerpt Window;
  const std::uint64_t Oldest = Next > RingSize ? Next - RingSize : 0;
  Window.Start = std::max({LineStart, Offset > WindowBefore ? Offset - WindowBefore : 0, Oldest});
  Window.Line = Line;
  Window.CutLeft = Window.Start > LineStart;
  Window.Bytes = RecentBytes(Window.Start);
  At.Window = static_cast<std::int32_t>(Windows.size());
  Windows.push_back(std::move(Window));
  OpenWindows.push_back(At.Window);
  return At;
}

std::size_t Scanner::Watch(std::uint64_t From, bool KeepText) {
  RunWatch Watch;
  Watch.From = From;
  Watch.KeepText = KeepText;
  if (KeepText)
    Watch.Head = RecentBytes(From).substr(0, HeadBytes);
  // A run that has already ended ended just before the position.
  Watch.Ended = !RunOpen;
  Watch.Length = Watch.Ended ? Next - From : 0;
  Watches.push_back(std::move(Watch));
  if (RunOpen)
    OpenWatches.push_back(Watches.size() - 1);
  return Watches.size() - 1;
}

// A window is full once it holds WindowAfter bytes past where it was asked for, at most.
void Scanner::ExtendWindows(std::uint8_t Byte) {
  for (auto Open = OpenWindows.begin(); Open != OpenWindows.end();) {
    Excerpt &Window = Windows[static_cast<std::size_t>(*Open)];
    // A full window keeps a carriage return, which may be its line's end, and closes on
    // anything else, which shows that the line goes on.
    if (Window.Bytes.size() >= WindowBefore + WindowAfter && Byte != CarriageReturn) {
      Window.CutRight = true;
      Open = OpenWindows.erase(Open);
      continue;
    }
    Window.Bytes += static_cast<char>(Byte);
    ++Open;
  }
}

void Scanner::CloseWindows(bool LineGoesOn) {
  for (std::int32_t Open : OpenWindows)
    Windows[static_cast<std::size_t>(Open)].CutRight = LineGoesOn;
  OpenWindows.clear();
}
