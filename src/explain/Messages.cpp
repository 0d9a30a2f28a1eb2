/*
 * Turns a Message into its sentence. Format looks up the message's template by index in one
 * constant table, copies its words, and replaces each {N} or {N|one|other} placeholder through
 * Placeholder. Placeholder picks the argument and, in the two-form case, chooses between the forms
 * with IsOne. A compile-time check ties the table's order and length to the Text enumeration, so a
 * lookup needs no search. Arguments come out raw, numbers in decimal and strings as their bytes;
 * HexadecimalText gives the $-prefixed form that some explanations quote.
 */
#include "explain/Model.h"

#include <array>
#include <cstddef>

namespace {

// Pairs an enumerator with its words. Format never reads Which; it is kept only so that
// InEnumerationOrder can check that each entry sits at its own enumerator's index.
struct Template {
  Text Which;
  const char *Words;
};

// In the order of the enumeration: Format indexes it. Every number a sentence gives is an
// argument, so that the words stay true when a constant of the job changes.
constexpr Template Templates[] = {
    {Text::DescribeLoneCarriageReturn,
     "a carriage return without a line feed, which ends no line for the job"},
    {Text::DescribeExtraNumbers, "numbers after the ones the job reads on a line, which it skips"},
    {Text::DescribeUnreadRectangles,
     "rectangles after as many as the count says, which the job never reads"},
    {Text::DescribeCountNotPositive,
     "a count of zero or less before rectangles, which then go unread"},
    {Text::DescribeMissingNumbers,
     "a file that ends before the count's rectangles, whose missing numbers read as 0"},
    {Text::DescribeSplitToken, "a run of more than {0} characters, which the job cuts into pieces"},
    {Text::DescribeEndOfFileMark, "a byte {0} (Ctrl-Z), which ends the file for the job"},
    {Text::DescribeNegativeHexadecimal,
     "a hexadecimal number of {0} or more without a minus, which reads as negative"},
    {Text::DescribeNegatedHexadecimal,
     "a minus before a hexadecimal number above {0}, which reads as positive"},
    {Text::DescribeReversedCorners,
     "a rectangle whose second corner is not above and right of its first"},
    {Text::DescribeEmptyRectangle, "a rectangle of zero width or height, which covers nothing"},
    {Text::DescribeAreaWraps, "an area of 2^{0} or more, which the job writes modulo 2^{0}"},
    {Text::DescribeMalformedNumber,
     "a token that is not a number, which stops the job with error {0}"},
    {Text::DescribeCapacity,
     "a count above the job's {0} rectangles, which stops it with error {1}"},
    {Text::DescribeHostError,
     "a file operation the host refuses, which stops the job with the host's code"},

    {Text::TheCount, "the count"},
    {Text::RoleOfRectangle, "{0} of rectangle {1}"},
    {Text::AfterTheCount, "the count"},
    {Text::AfterRectangle, "rectangle {0}'s four numbers"},
    {Text::CheckOpen, "the open"},
    {Text::CheckCount, "the count line"},
    {Text::CheckFirstCorner, "rectangle {0}'s first corner"},
    {Text::CheckSecondCorner, "rectangle {0}'s second corner"},
    {Text::CheckClose, "the close"},
    {Text::CheckCreate, "the creation of {0}"},
    {Text::NoCheck, "no check"},
    {Text::So, "so {0}"},

    {Text::HeadlineResult, "result: the job would write {0} to {1} ({2} {2|rectangle|rectangles}, "
                           "{3} {3|warning|warnings})"},
    {Text::HeadlineStop, "stop: the job would stop with run-time error {0} at the check of {1}"},
    {Text::HeadlineStopAt,
     "stop: the job would stop with run-time error {0} at the check of {1}, line {2}, column {3}"},
    {Text::HeadlineMalformed, "{0}: '{1}' is not a valid number"},
    {Text::HeadlineHostError, "{0}: {1} (host error {2})"},
    {Text::AreaNone, "exact area: none, the job stops before it computes one"},
    {Text::AreaNotWritten, "exact area: {0}; the job stops before it writes it"},
    {Text::AreaWritten, "exact area: {0}; the job writes {1} (the area modulo 2^{2})"},
    {Text::ResultFileUncertain,
     "whether the job can create {0} is known only when it opens it (a FIFO waits for a reader, "
     "a device's driver decides, a pseudo file system answers only then, a shared folder may "
     "refuse another's file)"},
    {Text::KnownOnlyByWriting, "a full disk or a used-up quota"},
    {Text::NotReadPast, "the input is not a regular file: nothing past what the job reads was "
                        "read, and more may follow"},

    {Text::ExtraNumbers, "{0} {0|number|numbers} after {1} on the same line {0|is|are} never "
                         "read: '{2}'; the job goes on at the next line feed"},
    {Text::ReversedCorners, "rectangle {0} has its corners reversed ({1},{2} then {3},{4}); the "
                            "job takes the rectangle between them all the same"},
    {Text::ZeroWidth, "rectangle {0} has zero width and covers nothing"},
    {Text::ZeroHeight, "rectangle {0} has zero height and covers nothing"},
    {Text::SplitToken,
     "a run of {0} characters without a separator: the job reads its first {1} as one number "
     "and what follows as another, or skips it with the rest of the line"},
    {Text::SplitGivesEmpty, "so rectangle {0} has zero width or height and covers nothing"},
    {Text::SplitGivesReversed, "so rectangle {0} has its corners reversed"},
    {Text::NegativeHexadecimal, "'{0}' ({1}) reads as {2}: a hexadecimal number of {3} or more "
                                "stands for a negative {4}-bit number"},
    {Text::NegativeHexadecimalCount,
     "'{0}' ({1}) reads as {2}: a hexadecimal number of {3} or more stands for a negative "
     "{4}-bit number, and a count below 1 means no rectangles"},
    {Text::NegatedHexadecimal,
     "'{0}' ({1}) reads as {2}: its digits, above {3}, stand for the negative {4}-bit number "
     "{5}, and the minus before them turns that round"},
    {Text::CountReadAsNegative, "so the job reads no rectangle, though the file goes on here; it "
                                "never reads the rest of the file"},
    {Text::UnreadRectangles, "the count says {0} {0|rectangle|rectangles}, but the file goes on "
                             "here; the job never reads the rest of the file"},
    {Text::CountNotPositive, "the count is {0}, which means no rectangles, but the file goes on "
                             "after this line; the job never reads the rest of the file"},
    {Text::CountIsHere, "the count is here"},
    {Text::MakeTheCount, "the file holds {0} {0|rectangle|rectangles}: if all of them are meant, "
                         "make the count {0}"},
    {Text::FileHoldsMoreThanCapacity,
     "the file holds more than {0} rectangles, more than the job can hold"},
    {Text::FirstRectanglesThenStop,
     "with a larger count, the job would read {0} {0|rectangle|rectangles}, then stop at {1}:{2}, "
     "where '{3}' is not a valid number: mend that first"},
    {Text::FirstRectanglesThenFailure,
     "with a larger count, the job would read {0} {0|rectangle|rectangles}, then stop: {1}"},
    {Text::FirstRectanglesAndAPart,
     "the file holds {0} {0|rectangle|rectangles} and a part of one more, which the file ends in "
     "at {1}:{2}: complete it, or make the count {0} and remove it"},
    {Text::CountKnownOnlyByReadingAll, "the exact count is known only by reading all of it"},
    {Text::CountKnownOnlyByReadingAgain,
     "the count the file holds is found by reading it a second time, which standard input "
     "cannot be: name the file to be told"},
    {Text::NotCheckedCannotReadAgain,
     "{0} (not offered as a fix: the input cannot be read a second time to check it)"},
    {Text::FixMakesItStop,
     "{0}; not offered as a fix: with it, the job would stop with run-time error {1} at the "
     "check of {2}{3}: mend that too"},
    {Text::FixLeavesIt, "{0}; not offered as a fix: with it, the file would still call for the "
                        "same diagnostic"},
    {Text::OneMissingNumber, "1 number the count calls for is missing and reads as 0: {0}"},
    {Text::MissingNumbers, "{0} numbers the count calls for are missing and read as 0, the first "
                           "of them {1}"},
    {Text::FileEndsBeforeCount, "the file ends before the count; the count reads as 0"},
    {Text::FileEndsAfter,
     "the count says {0} {0|rectangle|rectangles}, but the file ends after {1}"},
    {Text::FileEndsInsideRectangle,
     "the count says {0} {0|rectangle|rectangles}, but the file ends after {1} and a part of the "
     "next"},
    {Text::AddMissingOrLowerCount, "the file ends in the middle of rectangle {0}: add its missing "
                                   "numbers or lower the count to {1}"},
    {Text::LowerTheCount, "lower the count to {0}"},
    {Text::EndOfFileMark,
     "a byte {0} (Ctrl-Z) ends the file for the job here; nothing after it is read"},
    {Text::RemoveTheMark, "remove the byte {0} if the rest of the file is meant to be read"},
    {Text::LoneCarriageReturns,
     "{0} carriage {0|return|returns} without a line feed: only a line feed ends a line, so the "
     "job reads on as if the line went on"},
    {Text::SkipPassesOverAll, "so the job's skip to the next line after the count passes over the "
                              "rest of the file: {0}"},
    {Text::ConvertLineEnds, "line ends are lone carriage returns: convert them to line feeds"},
    {Text::AreaWraps,
     "the area {0} does not fit in {1} bits: the job writes it modulo 2^{1}, as {2}"},
    {Text::StopsAtCheck, "{0}; the job stops at the check of {1} with run-time error {2}"},
    {Text::CountAboveCapacity, "the count {0} is more than the {1} rectangles the job can hold"},
    {Text::HostErrorOfFile, "{0}: {1} (host error {2})"},
    {Text::HostErrorWords, "{0} (host error {1})"},
    {Text::ResultFileRefused,
     "{0}: {1} (host error {2}); the job computes the area, then stops at the check of {3} with "
     "run-time error {4}"},
    {Text::NotValidEither, "this number of the same statement is not valid either: {0}"},
    {Text::ReadsNothingAfter, "the job stops here: it reads nothing after this"},

    {Text::ByteOrderMark, "the file starts with a byte-order mark (the bytes EF BB BF), which the "
                          "job reads as part of the count '{0}'"},
    {Text::SaveWithoutByteOrderMark, "save the file without a byte-order mark"},
    {Text::LongRun, "'{0}' is {1} characters long, and the job reads only its first {2} as one "
                    "number; {3}"},
    {Text::NotAValidNumber, "'{0}' is not a valid number: {1}"},
    {Text::SignWithoutDigits, "a sign with no digits after it"},
    {Text::PrefixWithoutDigits, "the prefix '{0}' with no hexadecimal digits after it"},
    {Text::TooManyHexDigits,
     "more than {0} hexadecimal digits after any leading zeros: more than {1} bits"},
    {Text::OutOfRange, "out of the signed {0}-bit range, {1} to {2}"},
    {Text::DecimalPoint, "a decimal point, and the job reads whole numbers only"},
    {Text::Comma, "a comma: commas do not separate numbers, blanks and line ends do"},
    {Text::RemoveTheComma, "remove the comma, or put a blank in its place if it parts two numbers"},
    {Text::SecondSign, "a second sign: a number takes one sign, before its digits"},
    {Text::SignInside, "a sign inside the number: a number takes one sign, first of all"},
    {Text::NotAscii, "the byte 0x{0}, which is not ASCII"},
    {Text::NotAHexDigit, "'{0}' is not a hexadecimal digit"},
    {Text::NotADigit, "'{0}' is not a digit"},
};

// The static_assert below evaluates this at compile time. Each entry must sit at the index of its
// own enumerator, so a template inserted, dropped or moved in the middle of the table stops the
// build instead of making Format pick another sentence.
constexpr bool InEnumerationOrder() {
  for (std::size_t Index = 0; Index < std::size(Templates); ++Index)
    if (static_cast<std::size_t>(Templates[Index].Which) != Index)
      return false;
  // The loop alone passes a table that is in order but stops short. Requiring exactly NotADigit +
  // 1 entries also catches a template missing at the end.
  return static_cast<std::size_t>(Text::NotADigit) + 1 == std::size(Templates);
}
static_assert(InEnumerationOrder(), "Format indexes the templates by the enumeration");

// The argument as it goes into the sentence. Both numeric alternatives come out in plain decimal
// (-1 as "-1", 4294967296 as "4294967296"), and a string comes out as its bytes with nothing
// escaped. After the two checks the string is the only alternative left, so std::get finds it.
std::string Shown(const Argument &Given) {
  if (const auto *Signed = std::get_if<std::int64_t>(&Given))
    return std::to_string(*Signed);
  if (const auto *Unsigned = std::get_if<std::uint64_t>(&Given))
    return std::to_string(*Unsigned);
  return std::get<std::string>(Given);
}

// Decides the first form of {N|one|other}. Only a number equal to 1 takes it, so 0 gives "0
// rectangles" just as 2 does, and a string argument always takes the second form.
bool IsOne(const Argument &Given) {
  if (const auto *Signed = std::get_if<std::int64_t>(&Given))
    return *Signed == 1;
  if (const auto *Unsigned = std::get_if<std::uint64_t>(&Given))
    return *Unsigned == 1;
  return false;
}

// One {...} of a template, from just after its brace: the argument, or one of its two forms.
std::string Placeholder(std::string_view Inside, const std::vector<Argument> &Args) {
  // Inside runs up to, but not including, the closing brace, e.g. "0|rectangle|rectangles" or just
  // "2". Without a bar, Bar is npos and the whole of Inside is the number.
  const std::size_t Bar = Inside.find('|');
  // std::stoul reads the leading digits and throws std::invalid_argument if there are none, so a
  // placeholder must start with its argument's number.
  const auto Number = static_cast<std::size_t>(std::stoul(std::string(Inside.substr(0, Bar))));
  // at() rather than [], so a template that names an argument the message was not given throws
  // std::out_of_range instead of reading past Args.
  const Argument &Given = Args.at(Number);
  if (Bar == std::string_view::npos)
    return Shown(Given);
  // For "0|rectangle|rectangles" with argument 3, Forms is "rectangle|rectangles" and Second is 9.
  // IsOne is false, so the text after the second bar, "rectangles", is returned; with argument 1
  // it is "rectangle".
  const std::string_view Forms = Inside.substr(Bar + 1);
  const std::size_t Second = Forms.find('|');
  return std::string(IsOne(Given) ? Forms.substr(0, Second) : Forms.substr(Second + 1));
}

} // namespace

// Builds the sentence left to right. Literal text between placeholders is copied unchanged and
// each {...} is replaced where it stands, so an argument may appear several times, as {2} does in
// the result headline. The static_assert above makes the index into Templates valid for every
// Text.
std::string Format(const Message &Said) {
  const std::string_view Words = Templates[static_cast<std::size_t>(Said.Which)].Words;
  std::string Out;
  for (std::size_t At = 0; At < Words.size();) {
    // When no brace is left, Open is npos and Open - At is huge. substr stops at the end of the
    // words, so the tail is still copied before the loop breaks.
    const std::size_t Open = Words.find('{', At);
    Out += Words.substr(At, Open - At);
    if (Open == std::string_view::npos)
      break;
    // Every brace in the table opens a placeholder, so the words have no way to hold a literal
    // brace.
    const std::size_t Close = Words.find('}', Open);
    Out += Placeholder(Words.substr(Open + 1, Close - Open - 1), Said.Args);
    // Resumes after the closing brace. For example, "so {0}" with the argument "x" copies "so ",
    // substitutes "x" for the braces at 3 to 5, and ends with At at 6, the end of the words.
    At = Close + 1;
  }
  return Out;
}

// Always eight digits, most significant first, with leading zeros kept: 255 gives "$000000FF" and
// 1u << 31 gives "$80000000".
std::string HexadecimalText(std::uint32_t Value) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string Text = "$";
  // Each step takes the nibble at Shift, from bits 28 to 31 down to bits 0 to 3.
  for (int Shift = 28; Shift >= 0; Shift -= 4)
    Text += Digits[(Value >> Shift) & 0xF];
  return Text;
}
