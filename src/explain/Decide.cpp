// From what the job reads to what a reader is told: the outcome, and one diagnostic for each
// cause, its consequences as its notes. Which facts are consequences of which cause is settled
// first; then the diagnostics are made one at a time, each whole, in file order, and handed on.
// Nothing is taken back, and nothing here keeps them.
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <set>

#include "common/JobFiles.h"
#include "explain/Decide.h"
#include "explain/Reasons.h"

namespace {

const char *const RoleNames[] = {"the count", "x1", "y1", "x2", "y2"};

constexpr std::uint32_t SignBit = std::uint32_t{1} << (NumberBits - 1);

Message RoleOf(NumberRole Role, std::int32_t Rectangle) {
  if (Role == NumberRole::Count)
    return Say(Text::TheCount);
  return Say(Text::RoleOfRectangle, RoleNames[static_cast<int>(Role)], Rectangle);
}

bool IsEmpty(const ReadRectangle &Read) { return Read.X1 == Read.X2 || Read.Y1 == Read.Y2; }
bool IsReversed(const ReadRectangle &Read) { return Read.X1 > Read.X2 || Read.Y1 > Read.Y2; }

Message ExtraMessage(const ExtraNumbersFact &Extra) {
  std::string Shown = Extra.FirstFew;
  if (Extra.Count > Extra.Quoted)
    Shown += " ...";
  const Message After =
      Extra.Rectangle == 0 ? Say(Text::AfterTheCount) : Say(Text::AfterRectangle, Extra.Rectangle);
  return Say(Text::ExtraNumbers, Extra.Count, After, Shown);
}

Message OddMessage(const OddRectangleFact &Odd, bool Empty) {
  const ReadRectangle &Read = Odd.Read;
  if (Empty)
    return Say(Read.X1 == Read.X2 ? Text::ZeroWidth : Text::ZeroHeight, Odd.Number);
  return Say(Text::ReversedCorners, Odd.Number, Read.X1, Read.Y1, Read.X2, Read.Y2);
}

// A diagnostic and the rank of the way it was made, for ties at one place: a cause first.
struct Made {
  Diagnostic Item;
  int Rank;
};

// Sorted as a report lists them: the file as a whole first, then by place, then by rank.
bool Earlier(const Made &Left, const Made &Right) {
  const bool LeftWhole = Left.Item.At.Offset == NoPlace,
             RightWhole = Right.Item.At.Offset == NoPlace;
  if (LeftWhole != RightWhole)
    return LeftWhole;
  if (Left.Item.At.Offset != Right.Item.At.Offset)
    return Left.Item.At.Offset < Right.Item.At.Offset;
  return Left.Rank < Right.Rank;
}

class Decider {
public:
  Decider(const Facts &Found, const Outcome &Decided, const std::string &Shown, const Proofs &Tried)
      : Facts_(Found), Out(Decided), Shown(Shown), Tried(Tried) {
    Settle();
  }
  void Emit(DiagnosticSink &Sink);

private:
  // The ways diagnostics are made, in the order in which they rank at one place.
  enum Way { Splits, Odds, Extras, Hexes, Singles };

  const Facts &Facts_;
  const Outcome &Out;
  const std::string &Shown;
  const Proofs &Tried;
  // Nothing at or after the place where the job stops is its: it never reads it.
  std::uint64_t Limit = NoPlace;
  std::uint64_t LoneReturns = 0;
  bool ByMark = false, ByLoneReturns = false, CountReadAsNegative = false;
  // Facts that are the consequence of another cause, and so notes under it.
  std::set<std::size_t> ExtrasExplained;
  std::set<std::int32_t> RectanglesExplained;
  // Rectangles already named in a note of a split run or of a hexadecimal number.
  std::set<std::int32_t> NotedBySplit, NotedByHex;

  bool Before(const Place &At) const { return At.Offset == NoPlace || At.Offset < Limit; }
  static constexpr std::size_t NoFact = ~std::size_t{0};
  std::size_t ExtraAfter(const Place &At) const;
  const OddRectangleFact *OddRectangle(std::int32_t Number) const;
  Place CountPlace() const { return Facts_.CountToken.At; }

  void Settle();
  void Split(std::size_t Index, std::vector<Diagnostic> &Into);
  void Odd(std::size_t Index, std::vector<Diagnostic> &Into);
  void Extra(std::size_t Index, std::vector<Diagnostic> &Into);
  void Hex(std::size_t Index, std::vector<Diagnostic> &Into);
  std::vector<Made> MakeSingles();
  std::optional<Diagnostic> UnreadRest();
  std::optional<Diagnostic> MarkEndsFile();
  std::optional<Diagnostic> MissingNumbers();
  std::optional<Diagnostic> LoneCarriageReturns();
  std::optional<Diagnostic> AreaWraps();
  std::optional<Diagnostic> Stop();
  std::optional<Diagnostic> ResultFile();
  Message Missing() const;
  void CountHelp(Diagnostic &Item) const;
  void OfferFix(Diagnostic &Item, Message Help, FixIt Change) const;
};

// Which facts are the consequences of which cause, settled before anything is made.
void Decider::Settle() {
  LoneReturns = Facts_.Stops ? Facts_.LoneReturnsBeforeFailure : Facts_.LoneReturns;
  if (Facts_.Stops && Facts_.StopCode == InvalidNumberError && !Facts_.Malformed.empty())
    LoneReturns = Facts_.Malformed.front().Token.LoneReturnsBefore;
  if (Out.Stops && Out.StopCheck != Check::Create)
    Limit = Out.StopAt.Offset;
  if (Facts_.Marked)
    Limit = std::min(Limit, Facts_.MarkAt.Offset);
  ByMark =
      Facts_.MissingCount > 0 && Facts_.Marked && Facts_.MissingAt.Offset >= Facts_.MarkAt.Offset;
  ByLoneReturns = Facts_.MissingCount > 0 && !ByMark && LoneReturns > 0 && !Facts_.LineFeedSeen;
  // A run cut into pieces makes what follows on its line: numbers read as extra, or a rectangle
  // left empty or turned round.
  for (const SplitTokenFact &Split : Facts_.SplitTokens) {
    if (Split.Token.At.Length <= static_cast<std::uint64_t>(MaxTokenLength) ||
        !Before(Split.Token.At))
      continue;
    if (const std::size_t Index = ExtraAfter(Split.Token.At); Index != NoFact)
      ExtrasExplained.insert(Index);
    if (Split.Rectangle > 0)
      RectanglesExplained.insert(Split.Rectangle);
  }
  // A corner read as negative turns its rectangle round, and a count read so leaves the file
  // unread: the hexadecimal number is the cause.
  for (const HexadecimalFact &Hex : Facts_.Hexadecimals) {
    if (!Before(Hex.Token.At))
      continue;
    if (Hex.Role != NumberRole::Count)
      RectanglesExplained.insert(Hex.Rectangle);
    else if (Hex.Value < 0)
      CountReadAsNegative = !Facts_.Stops && Facts_.UnreadSeen && Before(Facts_.Unread.At);
  }
  // With no line end in the file, the skip after the count passes over everything: the numbers
  // it passes are the lone carriage returns' doing.
  if (ByLoneReturns)
    for (std::size_t Index = 0; Index < Facts_.ExtraNumbers.size(); ++Index)
      ExtrasExplained.insert(Index);
}

// The numbers a line's skip passes over after a place on that line: the facts are in file order,
// and a line has one skip at most.
std::size_t Decider::ExtraAfter(const Place &At) const {
  const auto &All = Facts_.ExtraNumbers;
  const auto After = std::upper_bound(
      All.begin(), All.end(), At.Offset,
      [](std::uint64_t Offset, const ExtraNumbersFact &Extra) { return Offset < Extra.At.Offset; });
  if (After == All.end() || After->At.Line != At.Line)
    return NoFact;
  return static_cast<std::size_t>(After - All.begin());
}

// Rectangle Number among those that call for a warning, kept in file order; none for 0.
const OddRectangleFact *Decider::OddRectangle(std::int32_t Number) const {
  const auto &All = Facts_.OddRectangles;
  const auto Found = std::lower_bound(
      All.begin(), All.end(), Number,
      [](const OddRectangleFact &Fact, std::int32_t Wanted) { return Fact.Number < Wanted; });
  return Number > 0 && Found != All.end() && Found->Number == Number ? &*Found : nullptr;
}

void Decider::Split(std::size_t Index, std::vector<Diagnostic> &Into) {
  const SplitTokenFact &Split = Facts_.SplitTokens[Index];
  const std::uint64_t Run = Split.Token.At.Length;
  if (Run <= static_cast<std::uint64_t>(MaxTokenLength) || !Before(Split.Token.At))
    return;
  const Place At = Split.Token.At;
  Diagnostic Item{Kind::SplitToken, At, Say(Text::SplitToken, Run, MaxTokenLength)};
  if (const std::size_t Extra = ExtraAfter(At); Extra != NoFact && !ByLoneReturns)
    Item.Notes.push_back(
        {Facts_.ExtraNumbers[Extra].At, Say(Text::So, ExtraMessage(Facts_.ExtraNumbers[Extra]))});
  const OddRectangleFact *Odd = OddRectangle(Split.Rectangle);
  if (Odd != nullptr && NotedBySplit.insert(Odd->Number).second)
    Item.Notes.push_back(
        {Odd->At,
         Say(IsEmpty(Odd->Read) ? Text::SplitGivesEmpty : Text::SplitGivesReversed, Odd->Number)});
  Into.push_back(std::move(Item));
}

void Decider::Odd(std::size_t Index, std::vector<Diagnostic> &Into) {
  const OddRectangleFact &Odd = Facts_.OddRectangles[Index];
  if (RectanglesExplained.count(Odd.Number) > 0 || !Before(Odd.At) ||
      (Facts_.MissingCount > 0 && Odd.Number >= Facts_.FirstMissingRectangle))
    return;
  if (IsReversed(Odd.Read))
    Into.push_back({Kind::ReversedCorners, Odd.At, OddMessage(Odd, false)});
  if (IsEmpty(Odd.Read))
    Into.push_back({Kind::EmptyRectangle, Odd.At, OddMessage(Odd, true)});
}

void Decider::Extra(std::size_t Index, std::vector<Diagnostic> &Into) {
  const ExtraNumbersFact &Extra = Facts_.ExtraNumbers[Index];
  if (ExtrasExplained.count(Index) == 0 && Before(Extra.At))
    Into.push_back({Kind::ExtraNumbers, Extra.At, ExtraMessage(Extra)});
}

void Decider::Hex(std::size_t Index, std::vector<Diagnostic> &Into) {
  const HexadecimalFact &Hex = Facts_.Hexadecimals[Index];
  if (!Before(Hex.Token.At))
    return;
  const bool IsCount = Hex.Role == NumberRole::Count;
  const Message What = RoleOf(Hex.Role, Hex.Rectangle);
  const std::string Limit = HexadecimalText(SignBit);
  Diagnostic Item =
      Hex.Value > 0
          ? Diagnostic{Kind::NegatedHexadecimal, Hex.Token.At,
                       Say(Text::NegatedHexadecimal, Hex.Token.Token(), What, Hex.Value, Limit,
                           NumberBits, -static_cast<std::int64_t>(Hex.Value))}
          : Diagnostic{Kind::NegativeHexadecimal, Hex.Token.At,
                       Say(IsCount ? Text::NegativeHexadecimalCount : Text::NegativeHexadecimal,
                           Hex.Token.Token(), What, Hex.Value, Limit, NumberBits)};
  const OddRectangleFact *Odd = IsCount ? nullptr : OddRectangle(Hex.Rectangle);
  if (Odd != nullptr && NotedByHex.insert(Odd->Number).second)
    Item.Notes.push_back({Odd->At, Say(Text::So, OddMessage(*Odd, IsEmpty(Odd->Read)))});
  if (IsCount && Hex.Value < 0 && CountReadAsNegative)
    Item.Notes.push_back({Facts_.Unread.At, Say(Text::CountReadAsNegative)});
  Into.push_back(std::move(Item));
}

// Where a diagnostic would give a fix: the fix as tried, or the help alone with the reason why
// it is not given. Before any trial, the fix to try.
void Decider::OfferFix(Diagnostic &Item, Message Help, FixIt Change) const {
  if (!Tried.Done) {
    Item.Help = std::move(Help);
    Item.Fix = std::move(Change);
    return;
  }
  const FixResult *Result = nullptr;
  for (std::size_t Index = 0; Index < Tried.Trials.size(); ++Index)
    if (Tried.Trials[Index].Which == Item.Which && Tried.Trials[Index].At.Offset == Item.At.Offset)
      Result = &Tried.Results[Index];
  if (Result == nullptr || Result->Is == Verdict::Unchecked) {
    Item.Help = Say(Text::NotCheckedCannotReadAgain, Help);
    return;
  }
  switch (Result->Is) {
  case Verdict::Proven:
    Item.Help = std::move(Help);
    Item.Fix = std::move(Change);
    return;
  case Verdict::LeavesIt:
    Item.Help = Say(Text::FixLeavesIt, Help);
    return;
  default:
    break;
  }
  std::string Where;
  if (Result->StopAt.Line > 0) {
    Where = ", line " + std::to_string(Result->StopAt.Line) + ", column " +
            std::to_string(Result->StopAt.Column);
    if (!Result->StopToken.empty())
      Where += ", where '" + Result->StopToken + "' is not a valid number";
  }
  Item.Help = Say(Text::FixMakesItStop, Help, Result->StopNumber, Result->StopCheck, Where);
}

// The count the file would need, said as the job would read it with the count at its capacity;
// a fix only where that reading ends with the file.
void Decider::CountHelp(Diagnostic &Item) const {
  const CountReading &Count = Tried.Count;
  switch (Count.Ends) {
  case CountReading::Ending::Unknown:
    Item.Help = Say(Facts_.ReadToEnd ? Text::CountKnownOnlyByReadingAgain
                                     : Text::CountKnownOnlyByReadingAll);
    return;
  case CountReading::Ending::Beyond:
    Item.Help = Say(Text::FileHoldsMoreThanCapacity, MaxRectangles);
    return;
  case CountReading::Ending::Stop:
    Item.Help = Count.StopToken.empty()
                    ? Say(Text::FirstRectanglesThenFailure, Count.Whole, Count.StopWords)
                    : Say(Text::FirstRectanglesThenStop, Count.Whole, Count.StopAt.Line,
                          Count.StopAt.Column, Count.StopToken);
    return;
  case CountReading::Ending::Part:
    Item.Help =
        Say(Text::FirstRectanglesAndAPart, Count.Whole, Count.PartEnd.Line, Count.PartEnd.Column);
    return;
  case CountReading::Ending::Exactly:
    break;
  }
  if (Count.Whole <= std::max(Facts_.Count, 0))
    return;
  const TokenFact &Token = Facts_.CountToken;
  OfferFix(Item, Say(Text::MakeTheCount, Count.Whole),
           FixIt{Token.At.Offset, Token.At.Length, std::to_string(Count.Whole)});
}

// What the job leaves unread once it has its rectangles.
std::optional<Diagnostic> Decider::UnreadRest() {
  // A count read as negative from hexadecimal is the cause: the rest is a note under it.
  if (Facts_.Stops || !Facts_.UnreadSeen || !Before(Facts_.Unread.At) || CountReadAsNegative)
    return std::nullopt;
  Diagnostic Item = Facts_.Count <= 0 ? Diagnostic{Kind::CountNotPositive, CountPlace(),
                                                   Say(Text::CountNotPositive, Facts_.Count)}
                                      : Diagnostic{Kind::UnreadRectangles, Facts_.Unread.At,
                                                   Say(Text::UnreadRectangles, Facts_.Count)};
  CountHelp(Item);
  if (Facts_.Count > 0 && Item.Help)
    Item.Notes.push_back({CountPlace(), Say(Text::CountIsHere)});
  return Item;
}

// What the first missing number was, for people.
Message Decider::Missing() const {
  const Message What = RoleOf(Facts_.MissingRole, Facts_.FirstMissingRectangle);
  if (Facts_.MissingCount == 1)
    return Say(Text::OneMissingNumber, What);
  return Say(Text::MissingNumbers, Facts_.MissingCount, What);
}

// A byte 26 ends the file for the job. When it comes before the job has all its rectangles, the
// numbers it cuts off are its consequence, not a cause of their own.
std::optional<Diagnostic> Decider::MarkEndsFile() {
  const bool MoreAfter = Facts_.Marked && Facts_.MoreAfterMark;
  if (Facts_.Stops || (!ByMark && !(MoreAfter && Facts_.Final == Facts_.MarkAt.Offset)))
    return std::nullopt;
  Diagnostic Item{Kind::EndOfFileMark, Facts_.MarkAt, Say(Text::EndOfFileMark, EndOfFileMark)};
  if (ByMark)
    Item.Notes.push_back({{}, Missing()});
  if (MoreAfter)
    OfferFix(Item, Say(Text::RemoveTheMark, EndOfFileMark), FixIt{Facts_.MarkAt.Offset, 1, ""});
  return Item;
}

// The file ends, for the job, before the count's rectangles are all there.
std::optional<Diagnostic> Decider::MissingNumbers() {
  if (Facts_.MissingCount == 0 || ByMark || ByLoneReturns || !Before(Facts_.MissingAt))
    return std::nullopt;
  if (Facts_.MissingRole == NumberRole::Count)
    return Diagnostic{Kind::MissingNumbers, Facts_.MissingAt, Say(Text::FileEndsBeforeCount)};
  const std::int32_t Whole = Facts_.FirstMissingRectangle - 1;
  const bool InTheMiddle = Facts_.MissingRole != NumberRole::X1;
  Diagnostic Item{
      Kind::MissingNumbers, Facts_.MissingAt,
      Say(InTheMiddle ? Text::FileEndsInsideRectangle : Text::FileEndsAfter, Facts_.Count, Whole)};
  Item.Notes.push_back({{}, Missing()});
  Item.Notes.push_back({CountPlace(), Say(Text::CountIsHere)});
  if (InTheMiddle) {
    Item.Help = Say(Text::AddMissingOrLowerCount, Facts_.FirstMissingRectangle, Whole);
    return Item;
  }
  const TokenFact &Token = Facts_.CountToken;
  OfferFix(Item, Say(Text::LowerTheCount, Whole),
           FixIt{Token.At.Offset, Token.At.Length, std::to_string(Whole)});
  return Item;
}

// A carriage return followed by anything but a line feed ends no line for the job. When the
// file has no line feed at all, the line skip after the count passes over all of it, and the
// numbers it cuts off are this cause's consequence.
std::optional<Diagnostic> Decider::LoneCarriageReturns() {
  if (LoneReturns == 0)
    return std::nullopt;
  Diagnostic Item{Kind::LoneCarriageReturn, Facts_.FirstLoneReturn,
                  Say(Text::LoneCarriageReturns, LoneReturns)};
  if (ByLoneReturns)
    Item.Notes.push_back({{}, Say(Text::SkipPassesOverAll, Missing())});
  if (!Facts_.LineFeedSeen)
    Item.Help = Say(Text::ConvertLineEnds);
  return Item;
}

std::optional<Diagnostic> Decider::AreaWraps() {
  if (!Out.AreaComputed || Out.ExactArea >> AreaBits == 0)
    return std::nullopt;
  return Diagnostic{
      Kind::AreaWraps,
      {},
      Say(Text::AreaWraps, Out.ExactArea, AreaBits, static_cast<std::uint32_t>(Out.ExactArea))};
}

std::optional<Diagnostic> Decider::Stop() {
  if (!Facts_.Stops)
    return std::nullopt;
  const std::int32_t Code = Out.StopCode;
  const Message Check = CheckTitle(Out.StopCheck, Out.StopRectangle);
  Place At = Out.StopAt;
  Diagnostic Item{Kind::HostError, At, {}};
  if (Code == InvalidNumberError && !Facts_.Malformed.empty()) {
    const MalformedFact &First = Facts_.Malformed.front();
    MalformedReason Why = WhyMalformed(First);
    Item = {Kind::MalformedNumber, At, Say(Text::StopsAtCheck, Why.Reason, Check, Out.StopNumber)};
    Item.At.Length = std::max<std::uint64_t>(First.Token.At.Length, 1);
    if (Why.Fix)
      OfferFix(Item, *Why.Help, *Why.Fix);
    else
      Item.Help = Why.Help;
  } else if (Code == CapacityError) {
    Item = {Kind::Capacity, At,
            Say(Text::StopsAtCheck, Say(Text::CountAboveCapacity, Facts_.Count, MaxRectangles),
                Check, Out.StopNumber)};
  } else {
    // A failure of the file as a whole names the file: no line and column say which it is.
    const Message Words = At.Line > 0 ? Say(Text::HostErrorWords, Facts_.StopWords, Code)
                                      : Say(Text::HostErrorOfFile, Shown, Facts_.StopWords, Code);
    Item.Says = Say(Text::StopsAtCheck, Words, Check, Out.StopNumber);
  }
  // Every malformed number of the statement, in line order, not only the first.
  for (std::size_t Index = 1; Index < Facts_.Malformed.size(); ++Index) {
    const MalformedFact &Other = Facts_.Malformed[Index];
    Item.Notes.push_back({Other.Token.At, Say(Text::NotValidEither, WhyMalformed(Other).Reason)});
  }
  if (At.Offset != NoPlace && Facts_.ReadsOnAfterStop)
    Item.Notes.push_back({{}, Say(Text::ReadsNothingAfter)});
  return Item;
}

// The result file's creation, where it can be foreseen: the job stops there as it would at any
// other check.
std::optional<Diagnostic> Decider::ResultFile() {
  if (!Out.Stops || Out.StopCheck != Check::Create)
    return std::nullopt;
  return Diagnostic{Kind::HostError,
                    {},
                    Say(Text::ResultFileRefused, ResultFileName, Facts_.ResultWords, Out.StopCode,
                        CheckTitle(Check::Create, 0), Out.StopNumber)};
}

// The diagnostics made once, each in the rank of the way it is made.
std::vector<Made> Decider::MakeSingles() {
  std::vector<Made> Once;
  int Rank = Singles;
  for (std::optional<Diagnostic> Item : {UnreadRest(), MarkEndsFile(), LoneCarriageReturns(),
                                         MissingNumbers(), AreaWraps(), Stop(), ResultFile()}) {
    if (Item)
      Once.push_back({std::move(*Item), Rank});
    ++Rank;
  }
  std::stable_sort(Once.begin(), Once.end(), Earlier);
  return Once;
}

// One way of making diagnostics from one list of facts, in file order, a fact at a time.
class Stream {
public:
  using Maker = std::function<void(std::size_t, std::vector<Diagnostic> &)>;
  Stream(int Rank, std::size_t Facts, Maker Make)
      : Rank(Rank), Facts(Facts), Make(std::move(Make)) {}

  // The next diagnostic this way makes, without taking it; null when there is none.
  const Made *Peek() {
    while (Ready.empty() && Next < Facts) {
      std::vector<Diagnostic> Items;
      Make(Next++, Items);
      for (auto Item = Items.rbegin(); Item != Items.rend(); ++Item)
        Ready.push_back({std::move(*Item), Rank});
    }
    return Ready.empty() ? nullptr : &Ready.back();
  }
  Made Take() {
    Made Taken = std::move(Ready.back());
    Ready.pop_back();
    return Taken;
  }

private:
  int Rank;
  std::size_t Facts, Next = 0;
  Maker Make;
  std::vector<Made> Ready; // the current fact's, the next one last
};

// Each way's facts are in file order already, so the ways are merged, never sorted together.
void Decider::Emit(DiagnosticSink &Sink) {
  Sink.Begin(Out);
  std::vector<Stream> Ways;
  Ways.emplace_back(
      Splits, Facts_.SplitTokens.size(),
      [this](std::size_t Index, std::vector<Diagnostic> &Into) { Split(Index, Into); });
  Ways.emplace_back(Odds, Facts_.OddRectangles.size(),
                    [this](std::size_t Index, std::vector<Diagnostic> &Into) { Odd(Index, Into); });
  Ways.emplace_back(
      Extras, Facts_.ExtraNumbers.size(),
      [this](std::size_t Index, std::vector<Diagnostic> &Into) { Extra(Index, Into); });
  Ways.emplace_back(Hexes, Facts_.Hexadecimals.size(),
                    [this](std::size_t Index, std::vector<Diagnostic> &Into) { Hex(Index, Into); });
  const std::vector<Made> Once = MakeSingles();
  std::size_t NextOnce = 0;
  for (;;) {
    Stream *First = nullptr;
    const Made *Best = NextOnce < Once.size() ? &Once[NextOnce] : nullptr;
    for (Stream &Way : Ways) {
      const Made *Head = Way.Peek();
      if (Head != nullptr && (Best == nullptr || Earlier(*Head, *Best))) {
        Best = Head;
        First = &Way;
      }
    }
    if (Best == nullptr)
      break;
    Sink.Add(First != nullptr ? First->Take().Item : Diagnostic(Once[NextOnce++].Item));
  }
  Sink.End();
}

} // namespace

void DecideDiagnostics(const Facts &Found, const Outcome &Decided, const std::string &Shown,
                       const Proofs &Tried, DiagnosticSink &Out) {
  Decider(Found, Decided, Shown, Tried).Emit(Out);
}
