/*
 * Answers what the rest of the explainer asks about checks and diagnostic kinds. For a check it
 * gives a title for people and a key for scripts; for a report that writes its result, the first
 * line; and for each kind, its name, severity and one-line description. The kind table is indexed
 * directly by the enumeration. Description finds each kind's sentence by its offset into the block
 * of Describe templates. Both therefore depend on the orders that the static_asserts here and in
 * the messages check.
 */
#include "explain/Model.h"

#include "common/JobFiles.h"
#include "textfile/TextFile.h"

// The rectangle number is passed on only for the two corner checks. Create names the job's result
// file. Check::None, like any value the switch does not list, ends in "no check".
Message CheckTitle(Check Which, std::int32_t Rectangle) {
  switch (Which) {
  case Check::Open:
    return Say(Text::CheckOpen);
  case Check::Count:
    return Say(Text::CheckCount);
  case Check::FirstCorner:
    return Say(Text::CheckFirstCorner, Rectangle);
  case Check::SecondCorner:
    return Say(Text::CheckSecondCorner, Rectangle);
  case Check::Close:
    return Say(Text::CheckClose);
  case Check::Create:
    return Say(Text::CheckCreate, ResultFileName);
  case Check::None:
    break;
  }
  return Say(Text::NoCheck);
}

// Fixed words for scripts which, unlike the titles, carry no rectangle number.
const char *CheckKey(Check Which) {
  switch (Which) {
  case Check::Open:
    return "open";
  case Check::Count:
    return "count";
  case Check::FirstCorner:
    return "first-corner";
  case Check::SecondCorner:
    return "second-corner";
  case Check::Close:
    return "close";
  case Check::Create:
    return "create";
  case Check::None:
    break;
  }
  return "none";
}

Message ResultHeadline(const Outcome &Decided, std::size_t Warnings) {
  // The area goes in cut to its low 32 bits, as the job writes it: an exact area of 4294967301
  // shows as 5.
  return Say(Text::HeadlineResult, static_cast<std::uint32_t>(Decided.ExactArea), ResultFileName,
             Decided.RectangleCount, Warnings);
}

namespace {

// Info indexes this table by the Kind value. The three error kinds come last, in the same order as
// their descriptions among the sentences.
constexpr std::array<KindInfo, KindCount> Table = {{
    {Kind::LoneCarriageReturn, "lone-carriage-return", Severity::Warning},
    {Kind::ExtraNumbers, "extra-numbers", Severity::Warning},
    {Kind::UnreadRectangles, "unread-rectangles", Severity::Warning},
    {Kind::CountNotPositive, "count-not-positive", Severity::Warning},
    {Kind::MissingNumbers, "missing-numbers", Severity::Warning},
    {Kind::SplitToken, "split-token", Severity::Warning},
    {Kind::EndOfFileMark, "end-of-file-mark", Severity::Warning},
    {Kind::NegativeHexadecimal, "negative-hexadecimal", Severity::Warning},
    {Kind::NegatedHexadecimal, "negated-hexadecimal", Severity::Warning},
    {Kind::ReversedCorners, "reversed-corners", Severity::Warning},
    {Kind::EmptyRectangle, "empty-rectangle", Severity::Warning},
    {Kind::AreaWraps, "area-wraps", Severity::Warning},
    {Kind::MalformedNumber, "malformed-number", Severity::Error},
    {Kind::Capacity, "capacity", Severity::Error},
    {Kind::HostError, "host-error", Severity::Error},
}};

// Missing trailing entries of a std::array of KindCount are value-initialized with Which 0, so
// they too fail at their index here.
constexpr bool InEnumerationOrder() {
  for (std::size_t Index = 0; Index < Table.size(); ++Index)
    if (static_cast<std::size_t>(Table[Index].Which) != Index)
      return false;
  return true;
}
static_assert(InEnumerationOrder(), "Info indexes the table by the enumeration");

// The descriptions follow the kinds in the table of sentences.
static_assert(static_cast<int>(Text::DescribeHostError) -
                  static_cast<int>(Text::DescribeLoneCarriageReturn) + 1 ==
              KindCount);

} // namespace

const std::array<KindInfo, KindCount> &KindTable() { return Table; }

const KindInfo &Info(Kind Which) { return Table[static_cast<std::size_t>(Which)]; }

// The description's Text is the first Describe enumerator plus the kind's index; for example,
// SplitToken, 5, gives DescribeSplitToken. This rests on the descriptions sitting in kind order.
// The static_assert above checks their count, and the messages' table fixes their order.
std::string Description(Kind Which) {
  const auto Describing = static_cast<Text>(static_cast<int>(Text::DescribeLoneCarriageReturn) +
                                            static_cast<int>(Which));
  // The two hexadecimal kinds are described from the sign bit, which HexadecimalText writes as
  // "$80000000".
  constexpr std::uint32_t SignBit = std::uint32_t{1} << 31;
  switch (Which) {
  case Kind::SplitToken:
    return Format(Say(Describing, MaxTokenLength));
  case Kind::EndOfFileMark:
    return Format(Say(Describing, EndOfFileMark));
  case Kind::NegativeHexadecimal:
  case Kind::NegatedHexadecimal:
    return Format(Say(Describing, HexadecimalText(SignBit)));
  case Kind::AreaWraps:
    return Format(Say(Describing, AreaBits));
  case Kind::MalformedNumber:
    return Format(Say(Describing, InvalidNumberError));
  case Kind::Capacity:
    return Format(Say(Describing, MaxRectangles, CapacityError));
  // Kinds whose description takes no argument.
  default:
    return Format(Say(Describing));
  }
}

// A linear search over all the names, error kinds included, so a caller that accepts only warnings
// must check the severity of what it finds.
std::optional<Kind> KindNamed(std::string_view Name) {
  for (const KindInfo &Entry : Table)
    if (Name == Entry.Name)
      return Entry.Which;
  return std::nullopt;
}

// Walks the table in enumeration order and puts the separator before every name but the first.
std::string WarningNames() {
  std::string Names;
  for (const KindInfo &Entry : Table)
    if (Entry.Level == Severity::Warning)
      Names += (Names.empty() ? "" : ", ") + std::string(Entry.Name);
  return Names;
}
