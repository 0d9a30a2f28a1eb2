// Fixes on trial: which to try, and what a reading of the file with one applied says of it. A
// fix is given only when the job goes no worse with it and the diagnostic it answers is gone:
// advice that turns a working file into a stopping one is worse than none.
#include <algorithm>
#include <limits>

#include "common/JobFiles.h"
#include "explain/Decide.h"

namespace {

// Where a place of the changed file lies in the file explained: lines are the same (no change
// adds or removes a line feed), columns after a change on its line move by what it changed.
Place InExplained(Place At, const FixIt &Change, std::int64_t ChangeLine) {
  const std::uint64_t ChangedEnd = Change.Offset + Change.Replacement.size();
  if (At.Offset == NoPlace || At.Line != ChangeLine || At.Offset < ChangedEnd)
    return At;
  const auto Shift = static_cast<std::int64_t>(Change.Replacement.size()) -
                     static_cast<std::int64_t>(Change.Length);
  At.Column -= Shift;
  At.Offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(At.Offset) - Shift);
  return At;
}

// The job's statements in the order it runs them, so that two stops can be compared.
std::int64_t Statement(const Outcome &Decided) {
  switch (Decided.StopCheck) {
  case Check::Open:
    return 0;
  case Check::Count:
    return 1;
  case Check::FirstCorner:
    return 2 * std::int64_t{Decided.StopRectangle};
  case Check::SecondCorner:
    return 2 * std::int64_t{Decided.StopRectangle} + 1;
  case Check::Close:
    return std::numeric_limits<std::int64_t>::max() - 1;
  case Check::Create:
  case Check::None:
    break;
  }
  return std::numeric_limits<std::int64_t>::max();
}

// Kinds a file has at most one of, about the count: whatever their place after the change, one
// left means the change did not answer it.
bool AnyOfKindCounts(Kind Which) {
  return Which == Kind::UnreadRectangles || Which == Kind::CountNotPositive ||
         Which == Kind::MissingNumbers;
}

class TrialSink final : public DiagnosticSink {
public:
  void Add(Diagnostic &&Item) override {
    if (Item.Fix)
      Trials.push_back({Item.Which, Item.At, *Item.Fix});
  }
  std::vector<FixTrial> Trials;
};

class KindFinder final : public DiagnosticSink {
public:
  KindFinder(Kind Which, std::uint64_t At) : Which(Which), At(At) {}
  void Add(Diagnostic &&Item) override {
    Found = Found || (Item.Which == Which && (At == NoPlace || Item.At.Offset == At));
  }
  bool Found = false;

private:
  Kind Which;
  std::uint64_t At;
};

} // namespace

std::vector<FixIt> CountAtCapacity(const Facts &Found) {
  if (!Found.CountSeen)
    return {};
  const TokenFact &Count = Found.CountToken;
  return {FixIt{Count.At.Offset, Count.At.Length, std::to_string(MaxRectangles)}};
}

CountReading SummarizeCountReading(const Facts &Found, const Facts &AtCapacity) {
  const std::vector<FixIt> Changes = CountAtCapacity(Found);
  const std::int64_t CountLine = Found.CountToken.At.Line;
  const auto Back = [&](const Place &At) { return InExplained(At, Changes.front(), CountLine); };
  CountReading Reading;
  if (AtCapacity.Stops) {
    Reading.Ends = CountReading::Ending::Stop;
    const bool InARectangle =
        AtCapacity.StopCheck == Check::FirstCorner || AtCapacity.StopCheck == Check::SecondCorner;
    Reading.Whole = InARectangle ? AtCapacity.StopRectangle - 1 : 0;
    if (AtCapacity.StopCode == InvalidNumberError && !AtCapacity.Malformed.empty()) {
      Reading.StopAt = Back(AtCapacity.Malformed.front().Token.At);
      Reading.StopToken = AtCapacity.Malformed.front().Token.Token();
    } else {
      Reading.StopAt = Back(AtCapacity.FailureAt);
      Reading.StopWords = AtCapacity.StopWords;
    }
  } else if (AtCapacity.MissingCount > 0) {
    Reading.Whole = AtCapacity.FirstMissingRectangle - 1;
    Reading.Ends = AtCapacity.MissingRole == NumberRole::X1 ? CountReading::Ending::Exactly
                                                            : CountReading::Ending::Part;
    Reading.PartEnd = Back(AtCapacity.MissingAt);
  } else {
    Reading.Whole = AtCapacity.Count;
    Reading.Ends =
        AtCapacity.UnreadSeen ? CountReading::Ending::Beyond : CountReading::Ending::Exactly;
  }
  return Reading;
}

std::vector<FixTrial> FixesToTry(const Facts &Found, const Outcome &Decided,
                                 const std::string &Shown, const CountReading &Count) {
  TrialSink Trials;
  DecideDiagnostics(Found, Decided, Shown, Proofs{Count, {}, {}, false}, Trials);
  return Trials.Trials;
}

FixResult Judge(const FixTrial &Trial, const std::vector<FixIt> &Changes, const Outcome &Before,
                const Facts &Fixed, const std::string &Shown) {
  const Outcome After = DecideOutcome(Fixed);
  FixResult Result;
  if (After.Stops && (!Before.Stops || Statement(After) < Statement(Before))) {
    Result.Is = Verdict::MakesItStop;
    Result.StopNumber = After.StopNumber;
    Result.StopCheck = CheckTitle(After.StopCheck, After.StopRectangle);
    Result.StopAt = InExplained(After.StopAt, Trial.Change, Trial.At.Line);
    Result.StopToken = After.StopToken;
    return Result;
  }
  const std::uint64_t At =
      AnyOfKindCounts(Trial.Which) ? NoPlace : ChangedOffset(Changes, Trial.At.Offset);
  KindFinder Finder(Trial.Which, At);
  DecideDiagnostics(Fixed, After, Shown, Proofs{}, Finder);
  Result.Is = Finder.Found ? Verdict::LeavesIt : Verdict::Proven;
  return Result;
}

std::vector<FixIt> ProvenChanges(const Proofs &Tried) {
  std::vector<FixIt> Changes;
  for (std::size_t Index = 0; Index < Tried.Results.size(); ++Index)
    if (Tried.Results[Index].Is == Verdict::Proven)
      Changes.push_back(Tried.Trials[Index].Change);
  std::sort(Changes.begin(), Changes.end(),
            [](const FixIt &Left, const FixIt &Right) { return Left.Offset < Right.Offset; });
  return Changes;
}
