// Deciding: from the facts of a reading to what a reader is told. The outcome first (what the
// job would do, the exact area), then one diagnostic for each cause, its consequences as its
// notes, handed on in file order as each is made, so that nothing here holds them all. Which
// fixes to try comes from here too, and so does the verdict on a fix once the file has been
// read with it; the reading itself is collecting's. This part owns the reasons a token is not a
// number, the exact area and the picture's covered region.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "explain/Collect.h"
#include "explain/Model.h"

// The file read again with the count at the job's capacity: how many rectangles it holds as the
// job reads them, and what ends them there.
struct CountReading {
  enum class Ending {
    Unknown, // the file cannot be read again
    Exactly, // the file ends after Whole rectangles
    Part,    // after Whole rectangles and a part of one more, which ends at PartEnd
    Stop,    // the job would stop in rectangle Whole + 1, at StopAt
    Beyond,  // more than the capacity
  };
  Ending Ends = Ending::Unknown;
  std::int32_t Whole = 0;
  Place StopAt; // line and column in the file explained
  Place PartEnd;
  std::string StopToken; // a malformed number's bytes, when that is the stop
  std::string StopWords; // otherwise the host's words
};

// The changes that set the count to the job's capacity, for that reading; none when the file
// has no count to change.
std::vector<FixIt> CountAtCapacity(const Facts &Found);
CountReading SummarizeCountReading(const Facts &Found, const Facts &AtCapacity);

// A fix to try: the change, and the diagnostic it must take away.
struct FixTrial {
  Kind Which;
  Place At; // the diagnostic's place in the file explained
  FixIt Change;
};

enum class Verdict { Unchecked, Proven, MakesItStop, LeavesIt };

// What reading the file with a fix applied showed; for a stop, the stop's own words.
struct FixResult {
  Verdict Is = Verdict::Unchecked;
  std::int32_t StopNumber = 0;
  Message StopCheck = {};
  Place StopAt = {}; // in the file explained, as near as the change allows
  std::string StopToken;
};

struct Proofs {
  CountReading Count;
  std::vector<FixTrial> Trials;
  std::vector<FixResult> Results; // one for each trial
  bool Done = false;              // false: the trials are still to be found and made
};

// What the job would do.
Outcome DecideOutcome(const Facts &Found);

// The diagnostics, Shown being how the file is named to people,, into Out between its Begin and its
// End. A fix is given only where the proofs say it was proven; until they are tried, every
// diagnostic carries the fix to try.
void DecideDiagnostics(const Facts &Found, const Outcome &Decided, const std::string &Shown,
                       const Proofs &Tried, DiagnosticSink &Out);

// The fixes that the diagnostics would give, to be tried.
std::vector<FixTrial> FixesToTry(const Facts &Found, const Outcome &Decided,
                                 const std::string &Shown, const CountReading &Count);

// The verdict on a trial: the file read with the changes (the trial's among them, each in file
// order) against the file as it is. The job must go no worse (no stop where there was none, no
// earlier stop) and the diagnostic must be gone.
FixResult Judge(const FixTrial &Trial, const std::vector<FixIt> &Changes, const Outcome &Before,
                const Facts &Fixed, const std::string &Shown);

// The changes of every proven fix, in file order, for a copy of the file.
std::vector<FixIt> ProvenChanges(const Proofs &Tried);

// The exact area covered by at least one rectangle. Corners in either order; a rectangle of
// zero width or height covers nothing. Never wraps: the largest union is below 2^64.
std::uint64_t ExactUnionArea(const std::vector<ReadRectangle> &Rectangles);

// Covers only when Covers; the grid alone otherwise (a job that stops computes no area).
CoveredRegion DecideCoveredRegion(const std::vector<ReadRectangle> &Rectangles, bool Covers);
