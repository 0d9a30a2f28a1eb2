// Collecting: what the job reads, as it reads it. The job's own reading routine runs over the
// job's own text file, and what it reports of each number, line skip and check becomes a fact;
// the bytes pass through the scanner once; the result file's creation is foreseen where the
// file is the job's own. Collecting decides nothing: it keeps places, counts and the few bytes a
// report quotes, never the file itself. This part owns the facts, the source a file is read
// from (with changes spliced in, for a fix on trial) and the progress line.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explain/Model.h"
#include "explain/Scanner.h"
#include "platform/Host.h"
#include "textfile/RectangleFile.h"
#include "textfile/TextFile.h"

// A number as the file holds it: its place (its length, once the run it starts has ended, is
// the run's from there), its bytes as the job takes them and what they convert to, and how many
// lone carriage returns came before it. Kept small: a file can call for tens of thousands.
struct TokenFact {
  Place At;
  std::uint64_t LoneReturnsBefore = 0;
  ConvertedToken Converted = {};
  std::uint8_t Size = 0;
  char Bytes[MaxTokenLength] = {};

  std::string Token() const { return std::string(Bytes, Size); }
  void Take(std::string_view From) {
    Size = static_cast<std::uint8_t>(std::min<std::size_t>(From.size(), sizeof Bytes));
    std::copy(From.begin(), From.begin() + Size, Bytes);
  }
};

// A malformed number, with the text of its whole run for a quote: its first and last bytes.
struct MalformedFact {
  TokenFact Token;
  std::size_t Watch = 0; // of the scanner, until the run ends
  std::string Head, Tail;
};

struct OddRectangleFact {
  std::int32_t Number;
  ReadRectangle Read;
  Place At; // spans its numbers
};

// Numbers after the ones the job reads on a line, which it skips with the rest of the line.
struct ExtraNumbersFact {
  std::int32_t Rectangle; // 0: after the count
  Place At;               // the first of them
  std::uint64_t Count;
  std::string FirstFew; // the first few, a blank between two
  std::uint8_t Quoted;  // how many FirstFew holds
};

struct SplitTokenFact {
  TokenFact Token;
  std::int32_t Rectangle; // whose number it is; 0 for the count
};

// A hexadecimal number whose value is not what its sign and digits say: without a minus and
// read as negative, or with one and read as positive.
struct HexadecimalFact {
  TokenFact Token;
  NumberRole Role;
  std::int32_t Rectangle;
  std::int32_t Value;
};

struct Facts {
  // The outcome, and for a stop the failing statement: its failures' places, for malformed
  // numbers every one of them in line order, and for a failed file operation the host's words.
  std::int32_t StopCode = 0;
  Check StopCheck = Check::None;
  std::int32_t StopRectangle = 0;
  Place FailureAt;
  std::uint64_t LoneReturnsBeforeFailure = 0;
  std::vector<MalformedFact> Malformed;
  std::string StopWords;

  std::int32_t Count = 0;
  TokenFact CountToken;
  std::vector<ReadRectangle> Rectangles;
  std::vector<OddRectangleFact> OddRectangles;
  std::vector<ExtraNumbersFact> ExtraNumbers;
  std::vector<SplitTokenFact> SplitTokens;
  std::vector<HexadecimalFact> Hexadecimals;

  // The numbers the file ends before: how many, where, and the first one's name.
  std::int32_t MissingCount = 0;
  NumberRole MissingRole = NumberRole::Count;
  std::int32_t FirstMissingRectangle = 0;
  Place MissingAt;

  std::uint64_t LoneReturns = 0;
  Place FirstLoneReturn;
  Place MarkAt;

  // After the job's last read: where that was and the first number after it.
  std::uint64_t Final = 0;
  TokenFact Unread;
  std::uint64_t BytesRead = 0;

  // When the file is the job's own Taldevon.DAT: what creating Taldevon.SOL beside it would
  // give, as far as can be known without writing, and the host's words for a refusal.
  std::int32_t ResultCode = 0;
  std::string ResultWords;

  bool Stops = false;
  bool ReadsOnAfterStop = false; // a number follows the stopping statement in what was read
  bool CountSeen = false;
  bool LineFeedSeen = false;
  bool Marked = false;
  bool MoreAfterMark = false;
  bool UnreadSeen = false;
  bool ReadToEnd = false;
  bool Rereadable = false; // a regular file, named: it can be read again, with changes
  bool ResultChecked = false;
  bool ResultCertain = true;

  // The windows of lines the places refer to.
  std::vector<Excerpt> Excerpts;
};

// Where the bytes come from: a file by name or standard input, and changes to splice in as
// they are read, in file order and apart, so that the file is read as it would be with them.
struct Source {
  std::string Name;
  bool StandardInput = false;
  std::vector<FixIt> Changes = {};
};

// The place in the changed file of the byte at Offset of the original: a byte inside a change
// maps to where its replacement starts.
std::uint64_t ChangedOffset(const std::vector<FixIt> &Changes, std::uint64_t Offset);

// One line on standard error, rewritten in place while a long reading goes on: after about a
// second, however slowly the bytes come, cut to the terminal's width, cleared before the report.
class Progress {
public:
  explicit Progress(bool Show);
  // Whether a line is due now: cheap enough for every buffer the text file takes.
  bool Due();
  void Show(std::uint64_t BytesRead, const std::string &Activity);
  void Clear();
  // What is being read, before the activity: a fix on trial is read again.
  std::string Pass;

private:
  bool Enabled;
  bool Shown = false;
  std::chrono::steady_clock::time_point Started;
  std::chrono::steady_clock::time_point LastShown;
};

// Reads the source through the job's own reading routine and text file. Progress may be null.
// Briefly: past the job's last read, only as far as the first number or the mark, which is all
// a trial of a fix looks at there.
Facts CollectFile(const Source &From, Progress *Shows, bool Briefly = false);

// Puts a host in place, for as long as it lives, that reads every file it opens as it would be
// with the changes applied: the original's bytes streamed, each replacement spliced in where
// the bytes it replaces were. No changes: the host as it is.
class ScopedChanges {
public:
  explicit ScopedChanges(const std::vector<FixIt> &Changes);
  ~ScopedChanges();
  ScopedChanges(const ScopedChanges &) = delete;
  ScopedChanges &operator=(const ScopedChanges &) = delete;

private:
  HostServices Services;
  const HostServices *Previous;
};

// When Name is the job's own Taldevon.DAT: what creating Taldevon.SOL beside it would give, as
// far as can be known without writing.
void ForeseeResultFile(const char *Name, Facts &Found);

// Writes the source, changes applied, a piece at a time through Write (which gives 0 or the
// host's code): 0, or the first code of the reading or the writing.
using ByteWriter = std::int32_t (*)(void *Context, const std::uint8_t *Bytes, std::int32_t Count);
std::int32_t CopyChanged(const Source &From, ByteWriter Write, void *Context);
