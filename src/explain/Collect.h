// What the job reads, as it reads it: the facts about the file that the diagnostics are then
// decided from. Collecting decides nothing: it keeps places, counts and the few bytes a report
// quotes, and never the file itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "explain/Explain.h"
#include "explain/Scanner.h"
#include "textfile/RectangleFile.h"

// A number as the file holds it: its place, the run it starts or continues (an index of the
// scanner's watches), its bytes as the job takes them, and how many lone carriage returns came
// before it.
constexpr std::size_t NoWatch = ~std::size_t{0};

struct TokenFact {
  Place At;
  std::size_t Run = NoWatch;
  std::string Token;
  std::uint64_t LoneReturnsBefore = 0;
  RunWatch Watched = {};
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
  std::vector<std::string> FirstFew;
};

struct SplitTokenFact {
  TokenFact Token;
  std::int32_t Rectangle; // whose number it is; 0 for the count
};

struct NegativeHexFact {
  TokenFact Token;
  NumberRole Role;
  std::int32_t Rectangle;
  std::int32_t Value;
};

struct Facts {
  // The outcome, and for a stop the failing statement: its failures' places and, for malformed
  // numbers, every one of them in line order.
  std::int32_t StopCode = 0;
  Check StopCheck = Check::None;
  std::int32_t StopRectangle = 0;
  Place FailureAt;
  std::uint64_t LoneReturnsBeforeFailure = 0;
  std::vector<TokenFact> Malformed;

  std::int32_t Count = 0;
  TokenFact CountToken;
  std::vector<ReadRectangle> Rectangles;
  std::vector<OddRectangleFact> OddRectangles;
  std::vector<ExtraNumbersFact> ExtraNumbers;
  std::vector<SplitTokenFact> SplitTokens;
  std::vector<NegativeHexFact> NegativeHex;

  // The numbers the file ends before: how many, where, and the first one's name.
  std::int32_t MissingCount = 0;
  NumberRole MissingRole = NumberRole::Count;
  std::int32_t FirstMissingRectangle = 0;
  Place MissingAt;

  std::uint64_t LoneReturns = 0;
  Place FirstLoneReturn;
  Place MarkAt;

  // After the job's last read: where that was, the first number after it, and how many lines
  // of at least four numbers follow from there.
  std::uint64_t Final = 0;
  TokenFact Unread;
  std::uint64_t TailRectangleLines = 0;
  std::uint64_t BytesRead = 0;

  // When the file is the job's own Taldevon.DAT: what creating Taldevon.SOL beside it would
  // give, as far as can be known without writing.
  std::int32_t ResultCode = 0;
  std::string ResultUncertainty;

  bool Stops = false;
  bool ReadsOnAfterStop = false; // a number follows the stopping statement in what was read
  bool CountSeen = false;
  bool LineFeedSeen = false;
  bool Marked = false;
  bool MoreAfterMark = false;
  bool UnreadSeen = false;
  bool ReadToEnd = false;
  bool ResultChecked = false;
  bool ResultCertain = true;
};

// Reads Name through the job's own reading routine and text file; Excerpts receives the windows
// the facts' places refer to.
Facts CollectFile(const char *Name, std::vector<Excerpt> &Excerpts, bool ShowProgress);

// Turns the facts into the explanation: the outcome and the diagnostics, made whole.
void Diagnose(const Facts &Found, Explanation &Out);
