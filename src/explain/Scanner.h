// The bytes of the file as they pass, once each, in file order: lines, runs of non-separators,
// carriage returns, the end-of-file mark, and windows of lines around chosen places. Nothing
// here grows with the file: a run or a line of any length costs the same, and only the recent
// bytes are kept, for the windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explain/Explain.h"
#include "textfile/TextFile.h"

constexpr std::uint8_t CarriageReturn = 13;

// A run of non-separators once it has ended: where it starts, how long it is, and the token
// the job would read from its start (its first MaxTokenLength bytes).
struct RunSeen {
  std::uint64_t Start;
  std::uint64_t Length;
  std::string_view Token; // valid during the call that hands it over
  ConvertedToken Converted;
};

// What the scanner tells as it goes; it calls each before it moves past the byte concerned, so
// that a place asked for then is still on the current line.
class ScanListener {
public:
  virtual void RunEnded(const RunSeen &Run) = 0;
  virtual void LineEnded(std::uint64_t Offset) = 0;
  virtual void LoneCarriageReturn(std::uint64_t Offset) = 0;
  virtual void MarkMet(std::uint64_t Offset) = 0;

protected:
  ~ScanListener() = default;
};

// How much of a run from a given offset there is, known once the run ends; with the text of
// its start and end when asked for, for a quote.
struct RunWatch {
  std::uint64_t From;
  std::uint64_t Length = 0;
  bool Ended = false;
  bool KeepText = false;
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

  std::uint64_t Position() const { return Next; }
  bool PastMark() const { return MarkSeen; }
  bool NonSeparatorAfterMark() const { return AfterMark; }
  bool InRun() const { return RunOpen; }
  std::uint64_t RunStart() const { return CurrentRunStart; }

  // The place at Offset, which must lie on the current line at or before the position; with a
  // window of its line when Keep.
  Place PlaceAt(std::uint64_t Offset, std::uint64_t Length, bool Keep);
  // Bytes from From to the position, as far as they are still kept.
  std::string RecentBytes(std::uint64_t From) const;

  // Watches the current run from From (within it, at or before the position) to its end.
  std::size_t Watch(std::uint64_t From, bool KeepText);
  const RunWatch &Watched(std::size_t Index) const { return Watches[Index]; }

private:
  static constexpr std::size_t RingSize = 512;

  ScanListener &Tell;
  std::vector<Excerpt> &Windows;
  std::uint64_t Next = 0;
  std::int64_t Line = 1;
  std::uint64_t LineStart = 0;
  std::uint8_t Ring[RingSize] = {};
  bool PreviousWasReturn = false;
  bool MarkSeen = false;
  bool AfterMark = false;

  bool RunOpen = false;
  std::uint64_t CurrentRunStart = 0;
  std::uint64_t RunLength = 0;
  char RunToken[MaxTokenLength] = {};
  std::size_t RunKept = 0; // bytes of RunToken in use
  std::uint8_t RunTail[TailBytes] = {};

  std::vector<RunWatch> Watches;
  std::vector<std::size_t> OpenWatches;
  // Windows still taking the bytes after their place, and one that is full and waits to see
  // whether its line goes on.
  std::vector<std::int32_t> OpenWindows;

  void Take(std::uint8_t Byte);
  void MeetMark();
  std::size_t PlainSeparators(const std::uint8_t *Bytes, std::size_t Index, std::size_t Count);
  std::size_t RunMiddle(const std::uint8_t *Bytes, std::size_t Index, std::size_t Count);
  void InRunByte(std::uint8_t Byte);
  void EndRun();
  void ExtendWindows(std::uint8_t Byte);
  void CloseWindows(bool LineGoesOn);
};
