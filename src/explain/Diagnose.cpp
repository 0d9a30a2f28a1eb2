// From what the job reads to what a reader is told: the outcome, and one diagnostic for each
// cause, its consequences as its notes. Which facts are consequences of which cause is settled
// first; then each diagnostic is made whole, once, and nothing is taken back.
#include <algorithm>
#include <set>

#include "common/JobFiles.h"
#include "explain/Collect.h"
#include "explain/Malformed.h"
#include "platform/Host.h"
#include "textfile/RuntimeStop.h"

namespace {

const char *const RoleNames[] = {"the count", "x1", "y1", "x2", "y2"};

std::string Counted(std::uint64_t Count, const char *One, const char *Many) {
  return std::to_string(Count) + " " + (Count == 1 ? One : Many);
}

std::string Quoted(const std::string &Bytes) { return "'" + Bytes + "'"; }

RunText RunOf(const TokenFact &Fact) {
  return {std::max<std::uint64_t>(Fact.Watched.Length, Fact.Token.size()),
          Fact.Watched.Head.empty() ? Fact.Token : Fact.Watched.Head, Fact.Watched.Tail};
}

class Decider {
public:
  Decider(const Facts &Found, Explanation &Explained) : Facts_(Found), Out(Explained) {}
  void Run();

private:
  const Facts &Facts_;
  Explanation &Out;
  // Nothing at or after the place where the job stops is its: it never reads it.
  std::uint64_t Limit = NoPlace;
  std::uint64_t LoneReturns = 0;
  bool ByMark = false, ByLoneReturns = false, CountReadAsNegative = false;
  // Facts that are the consequence of another cause, and so notes under it.
  std::set<std::size_t> ExtrasExplained;
  std::set<std::int32_t> RectanglesExplained;

  Diagnostic &Add(Kind Which, Place At, std::string Message) {
    Out.Diagnostics.push_back({Which, At, std::move(Message)});
    return Out.Diagnostics.back();
  }
  bool Before(const Place &At) const { return At.Offset == NoPlace || At.Offset < Limit; }
  static constexpr std::size_t NoFact = ~std::size_t{0};
  std::size_t ExtraAfter(const Place &At) const;
  const OddRectangleFact *OddRectangle(std::int32_t Number) const;
  Place CountPlace() const { return Facts_.CountToken.At; }

  void Outcome();
  void Consequences();
  void SplitTokens();
  void OddRectangles();
  void ExtraNumbers();
  void NegativeHexadecimals();
  void UnreadRest();
  void EndOfFileMark();
  void MissingNumbers();
  void LoneCarriageReturns();
  void AreaWraps();
  void Stop();
  void ResultFile();
  std::string Missing() const;
};

std::string ExtraMessage(const ExtraNumbersFact &Extra) {
  std::string Shown;
  for (const std::string &Token : Extra.FirstFew)
    Shown += (Shown.empty() ? "" : " ") + Token;
  const std::string After =
      Extra.Rectangle == 0 ? "the count"
                           : "rectangle " + std::to_string(Extra.Rectangle) + "'s four numbers";
  return Counted(Extra.Count, "number", "numbers") + " after " + After + " on the same line " +
         (Extra.Count == 1 ? "is" : "are") +
         " never read: " + Quoted(Shown + (Extra.Count > Extra.FirstFew.size() ? " ..." : "")) +
         "; the job goes on at the next line feed";
}

std::string OddMessage(const OddRectangleFact &Odd, bool Empty) {
  const ReadRectangle &Read = Odd.Read;
  const std::string Name = "rectangle " + std::to_string(Odd.Number);
  if (Empty)
    return Name + " has zero " + (Read.X1 == Read.X2 ? "width" : "height") + " and covers nothing";
  return Name + " has its corners reversed (" + std::to_string(Read.X1) + "," +
         std::to_string(Read.Y1) + " then " + std::to_string(Read.X2) + "," +
         std::to_string(Read.Y2) + "); the job takes the rectangle between them all the same";
}

bool IsEmpty(const ReadRectangle &Read) { return Read.X1 == Read.X2 || Read.Y1 == Read.Y2; }
bool IsReversed(const ReadRectangle &Read) { return Read.X1 > Read.X2 || Read.Y1 > Read.Y2; }

// The numbers a line's skip passes over after a place on that line: the facts are in file order,
// and a line has one skip at most.
std::size_t Decider::ExtraAfter(const Place &At) const {
  const auto &Extras = Facts_.ExtraNumbers;
  const auto After = std::upper_bound(
      Extras.begin(), Extras.end(), At.Offset,
      [](std::uint64_t Offset, const ExtraNumbersFact &Extra) { return Offset < Extra.At.Offset; });
  if (After == Extras.end() || After->At.Line != At.Line)
    return NoFact;
  return static_cast<std::size_t>(After - Extras.begin());
}

// Rectangle Number among those that call for a warning, kept in file order; none for 0.
const OddRectangleFact *Decider::OddRectangle(std::int32_t Number) const {
  const auto &Odd = Facts_.OddRectangles;
  const auto Found = std::lower_bound(
      Odd.begin(), Odd.end(), Number,
      [](const OddRectangleFact &Fact, std::int32_t Wanted) { return Fact.Number < Wanted; });
  return Number > 0 && Found != Odd.end() && Found->Number == Number ? &*Found : nullptr;
}

void Decider::Run() {
  Outcome();
  Consequences();
  SplitTokens();
  OddRectangles();
  ExtraNumbers();
  NegativeHexadecimals();
  if (!Facts_.Stops) {
    UnreadRest();
    EndOfFileMark();
  }
  LoneCarriageReturns();
  if (Facts_.MissingCount > 0 && !ByMark && !ByLoneReturns)
    MissingNumbers();
  AreaWraps();
  if (Facts_.Stops)
    Stop();
  ResultFile();
  // What belongs to the file as a whole comes first, then the rest in file order, a cause
  // before what it explains at the same place.
  std::stable_sort(Out.Diagnostics.begin(), Out.Diagnostics.end(),
                   [](const Diagnostic &Left, const Diagnostic &Right) {
                     if ((Left.At.Offset == NoPlace) != (Right.At.Offset == NoPlace))
                       return Left.At.Offset == NoPlace;
                     return Left.At.Offset < Right.At.Offset;
                   });
}

void Decider::Outcome() {
  Out.Count = Facts_.Count;
  Out.Rectangles = Facts_.Rectangles;
  Out.BytesRead = Facts_.BytesRead;
  Out.ReadToEnd = Facts_.ReadToEnd;
  LoneReturns = Facts_.LoneReturns;
  if (Facts_.Stops) {
    Out.Stops = true;
    Out.StopCode = Facts_.StopCode;
    Out.StopNumber = Facts_.StopCode & 0xFF;
    Out.StopCheck = Facts_.StopCheck;
    Out.StopRectangle = Facts_.StopRectangle;
    Out.StopAt = Facts_.FailureAt;
    LoneReturns = Facts_.LoneReturnsBeforeFailure;
    // Of a statement's malformed numbers, the first in the line is the one to mend first.
    if (Facts_.StopCode == InvalidNumberError && !Facts_.Malformed.empty()) {
      Out.StopAt = Facts_.Malformed.front().At;
      Out.StopToken = Facts_.Malformed.front().Token;
      LoneReturns = Facts_.Malformed.front().LoneReturnsBefore;
    } else if (Facts_.StopCode != CapacityError) {
      char Words[256];
      DescribeError(Facts_.StopCode, Words, sizeof Words);
      Out.HostMessage = Words;
    }
    Limit = Out.StopAt.Offset;
  } else {
    Out.ExactArea = ExactUnionArea(Out.Rectangles);
    Out.AreaComputed = true;
  }
  if (Facts_.Marked)
    Limit = std::min(Limit, Facts_.MarkAt.Offset);
  ByMark =
      Facts_.MissingCount > 0 && Facts_.Marked && Facts_.MissingAt.Offset >= Facts_.MarkAt.Offset;
  ByLoneReturns = Facts_.MissingCount > 0 && !ByMark && LoneReturns > 0 && !Facts_.LineFeedSeen;
}

// A run cut into pieces makes what follows on its line: numbers read as extra, or a rectangle
// left empty or turned round.
void Decider::Consequences() {
  for (const SplitTokenFact &Split : Facts_.SplitTokens) {
    if (Split.Token.Watched.Length <= static_cast<std::uint64_t>(MaxTokenLength) ||
        !Before(Split.Token.At))
      continue;
    if (const std::size_t Index = ExtraAfter(Split.Token.At); Index != NoFact)
      ExtrasExplained.insert(Index);
    if (Split.Rectangle > 0)
      RectanglesExplained.insert(Split.Rectangle);
  }
  // A corner read as negative turns its rectangle round, and a count read so leaves the file
  // unread: the hexadecimal number is the cause.
  for (const NegativeHexFact &Hex : Facts_.NegativeHex) {
    if (!Before(Hex.Token.At))
      continue;
    if (Hex.Role != NumberRole::Count)
      RectanglesExplained.insert(Hex.Rectangle);
    else
      CountReadAsNegative = !Facts_.Stops && Facts_.UnreadSeen && Before(Facts_.Unread.At);
  }
  // With no line end in the file, the skip after the count passes over everything: the numbers
  // it passes are the lone carriage returns' doing.
  if (ByLoneReturns)
    for (std::size_t Index = 0; Index < Facts_.ExtraNumbers.size(); ++Index)
      ExtrasExplained.insert(Index);
}

void Decider::SplitTokens() {
  std::set<std::int32_t> Noted;
  for (const SplitTokenFact &Split : Facts_.SplitTokens) {
    const std::uint64_t Run = Split.Token.Watched.Length;
    if (Run <= static_cast<std::uint64_t>(MaxTokenLength) || !Before(Split.Token.At))
      continue;
    Place At = Split.Token.At;
    At.Length = Run;
    Diagnostic &Item =
        Add(Kind::SplitToken, At,
            "a run of " + std::to_string(Run) +
                " characters without a separator: the job reads its first 32 as one number and "
                "what follows as another, or skips it with the rest of the line");
    if (const std::size_t Index = ExtraAfter(At); Index != NoFact && !ByLoneReturns)
      Item.Notes.push_back(
          {Facts_.ExtraNumbers[Index].At, "so " + ExtraMessage(Facts_.ExtraNumbers[Index])});
    const OddRectangleFact *Odd = OddRectangle(Split.Rectangle);
    if (Odd != nullptr && Noted.insert(Odd->Number).second)
      Item.Notes.push_back(
          {Odd->At, "so rectangle " + std::to_string(Odd->Number) +
                        (IsEmpty(Odd->Read) ? " has zero width or height and covers nothing"
                                            : " has its corners reversed")});
  }
}

void Decider::OddRectangles() {
  for (const OddRectangleFact &Odd : Facts_.OddRectangles) {
    if (RectanglesExplained.count(Odd.Number) > 0 || !Before(Odd.At) ||
        (Facts_.MissingCount > 0 && Odd.Number >= Facts_.FirstMissingRectangle))
      continue;
    if (IsReversed(Odd.Read))
      Add(Kind::ReversedCorners, Odd.At, OddMessage(Odd, false));
    if (IsEmpty(Odd.Read))
      Add(Kind::EmptyRectangle, Odd.At, OddMessage(Odd, true));
  }
}

void Decider::ExtraNumbers() {
  for (std::size_t Index = 0; Index < Facts_.ExtraNumbers.size(); ++Index) {
    const ExtraNumbersFact &Extra = Facts_.ExtraNumbers[Index];
    if (ExtrasExplained.count(Index) == 0 && Before(Extra.At))
      Add(Kind::ExtraNumbers, Extra.At, ExtraMessage(Extra));
  }
}

void Decider::NegativeHexadecimals() {
  std::set<std::int32_t> Noted;
  for (const NegativeHexFact &Hex : Facts_.NegativeHex) {
    if (!Before(Hex.Token.At))
      continue;
    const bool IsCount = Hex.Role == NumberRole::Count;
    std::string What = IsCount ? std::string("the count")
                               : std::string(RoleNames[static_cast<int>(Hex.Role)]) +
                                     " of rectangle " + std::to_string(Hex.Rectangle);
    Diagnostic &Item =
        Add(Kind::NegativeHexadecimal, Hex.Token.At,
            Quoted(Hex.Token.Token) + " (" + What + ") reads as " + std::to_string(Hex.Value) +
                ": a hexadecimal number of $80000000 or more stands for a negative 32-bit number" +
                (IsCount ? ", and a count below 1 means no rectangles" : ""));
    const OddRectangleFact *Odd = IsCount ? nullptr : OddRectangle(Hex.Rectangle);
    if (Odd != nullptr && Noted.insert(Odd->Number).second)
      Item.Notes.push_back({Odd->At, "so " + OddMessage(*Odd, IsEmpty(Odd->Read))});
    if (IsCount && CountReadAsNegative)
      Item.Notes.push_back({Facts_.Unread.At, "so the job reads no rectangle, though the file goes "
                                              "on here; it never reads the rest of the file"});
  }
}

// What the job leaves unread once it has its rectangles. The count it could have had is given
// only when the whole file was read: a part of it tells no more than "at least".
void Decider::UnreadRest() {
  if (!Facts_.UnreadSeen || !Before(Facts_.Unread.At))
    return;
  const std::string Never = "; the job never reads the rest of the file";
  const std::int32_t Read = std::max(Facts_.Count, 0);
  const std::uint64_t Present = static_cast<std::uint64_t>(Read) + Facts_.TailRectangleLines;
  // A count read as negative from hexadecimal is the cause: the rest is a note under it.
  if (CountReadAsNegative)
    return;
  Diagnostic &Item =
      Facts_.Count <= 0
          ? Add(Kind::CountNotPositive, CountPlace(),
                "the count is " + std::to_string(Facts_.Count) +
                    ", which means no rectangles, but the file goes on after this line" + Never)
          : Add(Kind::UnreadRectangles, Facts_.Unread.At,
                "the count says " +
                    Counted(static_cast<std::uint64_t>(Facts_.Count), "rectangle", "rectangles") +
                    ", but the file goes on here" + Never);
  if (Facts_.Count > 0 && Present > static_cast<std::uint64_t>(Read))
    Item.Notes.push_back({CountPlace(), "the count is here"});
  if (!Facts_.ReadToEnd)
    Item.Notes.push_back({{},
                          "the input is not a regular file: nothing past what the job reads "
                          "was read, and more may follow"});
  if (Present <= static_cast<std::uint64_t>(Read))
    return;
  const std::string Number = std::to_string(Present);
  if (Present > static_cast<std::uint64_t>(MaxRectangles)) {
    Item.Help = "the file holds " + std::string(Facts_.ReadToEnd ? "" : "at least ") +
                Counted(Present, "rectangle", "rectangles") + ", more than the " +
                std::to_string(MaxRectangles) + " the job can hold";
  } else if (Facts_.ReadToEnd) {
    Item.Help = "the file holds " + Counted(Present, "rectangle", "rectangles") +
                ": if all of them are meant, make the count " + Number;
    Item.Fix = FixIt{CountPlace().Offset, Facts_.CountToken.Token.size(), Number};
  } else {
    Item.Help = "the file holds at least " + Counted(Present, "rectangle", "rectangles") +
                "; the exact count is known only by reading all of it";
  }
}

// What the first missing number was, for people.
std::string Decider::Missing() const {
  std::string What = RoleNames[static_cast<int>(Facts_.MissingRole)];
  if (Facts_.MissingRole != NumberRole::Count)
    What += " of rectangle " + std::to_string(Facts_.FirstMissingRectangle);
  const auto Count = static_cast<std::uint64_t>(Facts_.MissingCount);
  if (Count == 1)
    return "1 number the count calls for is missing and reads as 0: " + What;
  return Counted(Count, "number", "numbers") +
         " the count calls for are missing and read as 0, the first of them " + What;
}

// A byte 26 ends the file for the job. When it comes before the job has all its rectangles, the
// numbers it cuts off are its consequence, not a cause of their own.
void Decider::EndOfFileMark() {
  const bool MoreAfter = Facts_.Marked && Facts_.MoreAfterMark;
  if (!ByMark && !(MoreAfter && Facts_.Final == Facts_.MarkAt.Offset))
    return;
  Diagnostic &Item =
      Add(Kind::EndOfFileMark, Facts_.MarkAt,
          "a byte 26 (Ctrl-Z) ends the file for the job here; nothing after it is read");
  if (ByMark)
    Item.Notes.push_back({{}, Missing()});
  if (MoreAfter) {
    Item.Help = "remove the byte 26 if the rest of the file is meant to be read";
    Item.Fix = FixIt{Facts_.MarkAt.Offset, 1, ""};
  }
}

// The file ends, for the job, before the count's rectangles are all there.
void Decider::MissingNumbers() {
  if (!Before(Facts_.MissingAt))
    return;
  if (Facts_.MissingRole == NumberRole::Count) {
    Add(Kind::MissingNumbers, Facts_.MissingAt,
        "the file ends before the count; the count reads as 0");
    return;
  }
  const std::int32_t Whole = Facts_.FirstMissingRectangle - 1;
  const bool InTheMiddle = Facts_.MissingRole != NumberRole::X1;
  Diagnostic &Item =
      Add(Kind::MissingNumbers, Facts_.MissingAt,
          "the count says " +
              Counted(static_cast<std::uint64_t>(Facts_.Count), "rectangle", "rectangles") +
              ", but the file ends after " + std::to_string(Whole) +
              (InTheMiddle ? " and a part of the next" : ""));
  Item.Notes.push_back({{}, Missing()});
  Item.Notes.push_back({CountPlace(), "the count is here"});
  if (InTheMiddle) {
    Item.Help = "the file ends in the middle of rectangle " +
                std::to_string(Facts_.FirstMissingRectangle) +
                ": add its missing numbers or lower the count to " + std::to_string(Whole);
    return;
  }
  Item.Help = "lower the count to " + std::to_string(Whole);
  Item.Fix = FixIt{CountPlace().Offset, Facts_.CountToken.Token.size(), std::to_string(Whole)};
}

// A carriage return followed by anything but a line feed ends no line for the job. When the
// file has no line feed at all, the line skip after the count passes over all of it, and the
// numbers it cuts off are this cause's consequence.
void Decider::LoneCarriageReturns() {
  if (LoneReturns == 0)
    return;
  Diagnostic &Item =
      Add(Kind::LoneCarriageReturn, Facts_.FirstLoneReturn,
          Counted(LoneReturns, "carriage return", "carriage returns") +
              " without a line feed: only a line feed ends a line, so the job reads on as if the "
              "line went on");
  if (ByLoneReturns)
    Item.Notes.push_back({{},
                          "so the job's skip to the next line after the count passes over the "
                          "rest of the file: " +
                              Missing()});
  if (!Facts_.LineFeedSeen)
    Item.Help = "line ends are lone carriage returns: convert them to line feeds";
}

void Decider::AreaWraps() {
  if (Out.AreaComputed && Out.ExactArea > UINT32_MAX)
    Add(Kind::AreaWraps, {},
        "the area " + std::to_string(Out.ExactArea) +
            " does not fit in 32 bits: the job writes it modulo 2^32, as " +
            std::to_string(static_cast<std::uint32_t>(Out.ExactArea)));
}

void Decider::Stop() {
  const std::int32_t Code = Out.StopCode;
  const Kind Which = Code == InvalidNumberError ? Kind::MalformedNumber
                     : Code == CapacityError    ? Kind::Capacity
                                                : Kind::HostError;
  std::string Message;
  Place At = Out.StopAt;
  MalformedReason Why;
  if (Which == Kind::MalformedNumber && !Facts_.Malformed.empty()) {
    const TokenFact &First = Facts_.Malformed.front();
    Why = WhyMalformed(First.Token, RunOf(First), First.At.Offset);
    Message = Why.Reason;
    At.Length = std::max<std::uint64_t>(RunOf(First).Length, 1);
  } else if (Which == Kind::Capacity) {
    Message = "the count " + std::to_string(Facts_.Count) + " is more than the " +
              std::to_string(MaxRectangles) + " rectangles the job can hold";
  } else {
    Message = Out.HostMessage + " (host error " + std::to_string(Code) + ")";
  }
  Diagnostic &Item = Add(Which, At,
                         Message + "; the job stops at the check of " + CheckTitle(Out) +
                             " with run-time error " + std::to_string(Out.StopNumber));
  Item.Help = Why.Help;
  Item.Fix = Why.Fix;
  // Every malformed number of the statement, in line order, not only the first.
  for (std::size_t Index = 1; Index < Facts_.Malformed.size(); ++Index) {
    const TokenFact &Other = Facts_.Malformed[Index];
    Place OtherAt = Other.At;
    OtherAt.Length = RunOf(Other).Length;
    Item.Notes.push_back(
        {OtherAt, "this number of the same statement is not valid either: " +
                      WhyMalformed(Other.Token, RunOf(Other), Other.At.Offset).Reason});
  }
  if (At.Offset != NoPlace && Facts_.ReadsOnAfterStop)
    Item.Notes.push_back({{}, "the job stops here: it reads nothing after this"});
}

// The result file's creation, where it can be foreseen: the job stops there as it would at any
// other check.
void Decider::ResultFile() {
  Out.ResultFile.Checked = Facts_.ResultChecked;
  Out.ResultFile.Certain = Facts_.ResultCertain;
  Out.ResultFile.Why = Facts_.ResultUncertainty;
  // Only a certain refusal is the job's stop; an uncertain one is said in the note.
  if (Facts_.Stops || Facts_.ResultCode == 0 || !Facts_.ResultCertain)
    return;
  Out.Stops = true;
  Out.StopCode = Facts_.ResultCode;
  Out.StopNumber = Facts_.ResultCode & 0xFF;
  Out.StopCheck = Check::Create;
  char Words[256];
  DescribeError(Facts_.ResultCode, Words, sizeof Words);
  Out.HostMessage = Words;
  Add(Kind::HostError, {},
      std::string(ResultFileName) + ": " + Out.HostMessage + " (host error " +
          std::to_string(Out.StopCode) +
          "); the job computes the area, then stops at the check "
          "of " +
          CheckTitle(Out) + " with run-time error " + std::to_string(Out.StopNumber));
}

} // namespace

void Diagnose(const Facts &Found, Explanation &Out) { Decider(Found, Out).Run(); }
