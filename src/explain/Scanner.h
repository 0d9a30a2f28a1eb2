// The bytes of the file as they pass, once each, in file order: lines, runs of non-separators,
// carriage returns, the end-of-file mark, and windows of lines around chosen places. Nothing
// here grows with the file: a run, a line or a stretch of carriage returns of any length costs
// the same, and only the recent bytes are kept, for the windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explain/Model.h"
#include "textfile/TextFile.h"

constexpr std::uint8_t CarriageReturn = 13;

// A run of non-separators once it has ended: where it starts, how long it is, and its first
// MaxTokenLength bytes (the token the job would read from its start).
struct RunSeen {
  std::uint64_t Start;
  std::uint64_t Length;
  std::string_view Head; // valid during the call that hands it over
};

// What the scanner tells as it goes; it calls each before it moves past the bytes concerned,
// so that a place asked for then is still on the current line.
class ScanListener {
public:
  // Only while runs are wanted (WantRuns).
  virtual void RunEnded(const RunSeen &Run) = 0;
  // Count carriage returns from First on that no line feed follows: a stretch of them is told
  // at once, and the first lone one of a stretch at its start is told as soon as it is known.
  virtual void LoneCarriageReturns(std::uint64_t First, std::uint64_t Count) = 0;
  virtual void MarkMet(std::uint64_t Offset) = 0;

protected:
  ~ScanListener() = default;
};

// The text of a run from a given offset, for a quote: its first bytes, and once the run has
// ended, its last ones.
struct RunWatch {
  std::uint64_t From;
  bool Ended = false;
  std::string Head; // the first HeadBytes bytes from From
  std::string Tail; // the last TailBytes bytes, oldest first, once ended
};

class Scanner {
public:
  static constexpr std::size_t HeadBytes = 48;
  static constexpr std::size_t TailBytes = 8;
  // Bytes kept before and after a place in its window: more than a report of 100 columns shows.
  static constexpr std::uint64_t WindowBefore = 96;
  static constexpr std::uint64_t WindowAfter = 160;

  Scanner(ScanListener &Listener, std::vector<Excerpt> &Excerpts)
      : Tell(Listener), Windows(Excerpts) {}

  void Feed(const std::uint8_t *Bytes, std::size_t Count);
  // No more bytes come: closes what is open.
  void Finish();

  // Whether runs are told (RunEnded) and watched. Without them, the bytes between carriage
  // returns, line feeds and the mark are only counted: the quick way past what nobody reads.
  void WantRuns(bool Wanted);

  std::uint64_t Position() const { return Next; }
  bool LineFeedSeen() const { return Line > 1; }
  bool NonSeparatorAfterMark() const { return AfterMark; }
  bool InRun() const { return RunOpen; }

  // The place at Offset, which must lie on the current line at or before the position; with a
  // window of its line when Keep.
  Place PlaceAt(std::uint64_t Offset, std::uint64_t Length, bool Keep);

  // Watches the current run from From (within it, at or before the position) to its end.
  std::size_t Watch(std::uint64_t From);
  const RunWatch &Watched(std::size_t Index) const { return Watches[Index]; }

  // Lets go of the window just taken, when what it was for is let go: it takes no more bytes,
  // and as the last one kept, it is not kept.
  void Forget(std::int32_t Window);

private:
  // More than a window reaches back, and a token's tail.
  static constexpr std::size_t RingSize = 512;

  ScanListener &Tell;
  std::vector<Excerpt> &Windows;
  std::uint64_t Next = 0;
  std::int64_t Line = 1;
  std::uint64_t LineStart = 0;
  // The bytes before the chunk being fed, by offset modulo RingSize; the chunk itself is read
  // where it lies.
  std::uint8_t Ring[RingSize] = {};
  const std::uint8_t *Chunk = nullptr;
  std::uint64_t ChunkStart = 0;
  std::size_t ChunkMark = 0; // where in the chunk the first byte 26 is, or its end

  bool Runs = true;
  bool PreviousWasReturn = false;
  bool MarkSeen = false;
  bool AfterMark = false;

  bool RunOpen = false;
  std::uint64_t CurrentRunStart = 0;
  std::uint64_t RunLength = 0;
  char RunToken[MaxTokenLength] = {};
  std::size_t RunKept = 0; // bytes of RunToken in use

  std::vector<RunWatch> Watches;
  std::vector<std::size_t> OpenWatches;
  // Windows still taking the bytes after their place.
  std::vector<std::int32_t> OpenWindows;

  std::uint8_t ByteAt(std::uint64_t Offset) const;
  std::string BytesBetween(std::uint64_t From, std::uint64_t To) const;
  bool Quiet() const { return !PreviousWasReturn && OpenWindows.empty(); }
  std::size_t Separators(const std::uint8_t *Bytes, std::size_t Index, std::size_t Count);
  std::size_t RunMiddle(const std::uint8_t *Bytes, std::size_t Index, std::size_t Count);
  std::size_t Unwatched(const std::uint8_t *Bytes, std::size_t Index, std::size_t Count);
  std::size_t Returns(const std::uint8_t *Bytes, std::size_t Index, std::size_t Count);
  std::size_t PastMark(const std::uint8_t *Bytes, std::size_t Index, std::size_t Count);
  void Take(std::uint8_t Byte);
  void EndLine();
  void MeetMark();
  void InRunByte(std::uint8_t Byte);
  void EndRun();
  void ExtendWindows(std::uint8_t Byte);
  void CloseWindows(bool LineGoesOn, bool LineEnded);
  void KeepRecent(const std::uint8_t *Bytes, std::size_t Count);
};
