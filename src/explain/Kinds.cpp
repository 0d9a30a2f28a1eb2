/*
 * Keeps one constant table with a row per diagnostic kind, giving its name, severity and one-line
 * description, and answers every lookup from it. The rows sit in the enumeration's order, which a
 * compile-time check enforces, so Info finds a kind by indexing instead of searching. Lookups by
 * name and the joined list of names walk the table in order and consider warnings only, since
 * errors cannot be left out.
 */
#include "explain/Kinds.h"

namespace {

// KindCount fixes the array's length; a row left out would be zero-filled and then fail the order
// check below at compile time.
constexpr std::array<KindInfo, KindCount> Table = {{
    {Kind::LoneCarriageReturn, "lone-carriage-return", Severity::Warning,
     "a carriage return without a line feed, which ends no line for the job"},
    {Kind::ExtraNumbers, "extra-numbers", Severity::Warning,
     "numbers after the ones the job reads on a line, which it skips"},
    {Kind::UnreadRectangles, "unread-rectangles", Severity::Warning,
     "rectangles after as many as the count says, which the job never reads"},
    {Kind::CountNotPositive, "count-not-positive", Severity::Warning,
     "a count of zero or less before rectangles, which then go unread"},
    {Kind::MissingNumbers, "missing-numbers", Severity::Warning,
     "a file that ends before the count's rectangles, whose missing numbers read as 0"},
    {Kind::SplitToken, "split-token", Severity::Warning,
     "a run of more than 32 characters, which the job cuts into pieces"},
    {Kind::EndOfFileMark, "end-of-file-mark", Severity::Warning,
     "a byte 26 (Ctrl-Z), which ends the file for the job"},
    {Kind::NegativeHexadecimal, "negative-hexadecimal", Severity::Warning,
     "a hexadecimal number of $80000000 or more without a minus, which reads as negative"},
    {Kind::ReversedCorners, "reversed-corners", Severity::Warning,
     "a rectangle whose second corner is not above and right of its first"},
    {Kind::EmptyRectangle, "empty-rectangle", Severity::Warning,
     "a rectangle of zero width or height, which covers nothing"},
    {Kind::AreaWraps, "area-wraps", Severity::Warning,
     "an area of 2^32 or more, which the job writes modulo 2^32"},
    {Kind::MalformedNumber, "malformed-number", Severity::Error,
     "a token that is not a number, which stops the job with error 106"},
    {Kind::Capacity, "capacity", Severity::Error,
     "a count above the job's 10000 rectangles, which stops it with error 201"},
    {Kind::HostError, "host-error", Severity::Error,
     "a file operation the host refuses, which stops the job with the host's code"},
}};

// Each row's Which must equal its index; a swapped or missing row makes this false, and the
// static_assert stops the build.
constexpr bool InEnumerationOrder() {
  for (std::size_t Index = 0; Index < Table.size(); ++Index)
    if (static_cast<std::size_t>(Table[Index].Which) != Index)
      return false;
  return true;
}
static_assert(InEnumerationOrder(), "Info indexes the table by the enumeration");

} // namespace

const std::array<KindInfo, KindCount> &KindTable() { return Table; }

const KindInfo &Info(Kind Which) { return Table[static_cast<std::size_t>(Which)]; }

// A linear search over the table; an error's name finds nothing here, just like an unknown name.
std::optional<Kind> WarningNamed(std::string_view Name) {
  for (const KindInfo &Entry : Table)
    if (Entry.Level == Severity::Warning && Name == Entry.Name)
      return Entry.Which;
  return std::nullopt;
}

// Names are joined in table order with ", " between them and none at the ends; the first two rows
// give "lone-carriage-return, extra-numbers".
std::string WarningNames() {
  std::string Names;
  for (const KindInfo &Entry : Table)
    if (Entry.Level == Severity::Warning)
      Names += (Names.empty() ? "" : ", ") + std::string(Entry.Name);
  return Names;
}
