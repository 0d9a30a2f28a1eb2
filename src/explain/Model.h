// The explainer's model, at the bottom of its parts: places in the file, messages as templates
// with their arguments, diagnostics with their notes and fixes, and the outcome decided for the
// job. Collecting, deciding and rendering all build on it; it builds on nothing of theirs. It
// holds raw bytes (tokens, the host's words, file names); only a renderer escapes them, once,
// for its own output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// The kinds of diagnostic: one table names each, gives its severity and says in one line what
// it is about, for the reports, -Wno-KIND, the usage text and the manual alike.
enum class Kind : std::uint8_t {
  LoneCarriageReturn,
  ExtraNumbers,
  UnreadRectangles,
  CountNotPositive,
  MissingNumbers,
  SplitToken,
  EndOfFileMark,
  NegativeHexadecimal,
  NegatedHexadecimal,
  ReversedCorners,
  EmptyRectangle,
  AreaWraps,
  MalformedNumber,
  Capacity,
  HostError,
};

enum class Severity : std::uint8_t { Warning, Error };

struct KindInfo {
  Kind Which;
  const char *Name; // in brackets after a diagnostic, and after -Wno- for a warning
  Severity Level;
};

constexpr std::size_t KindCount = 15;

// In the order of the enumeration: Info(Which) indexes it.
const std::array<KindInfo, KindCount> &KindTable();
const KindInfo &Info(Kind Which);
inline const char *KindName(Kind Which) { return Info(Which).Name; }
inline bool IsError(Kind Which) { return Info(Which).Level == Severity::Error; }
// What the kind is about, in one line, its numbers the job's own.
std::string Description(Kind Which);

// The kind of that name, warning or error.
std::optional<Kind> KindNamed(std::string_view Name);
// The warning kinds' names, separated by ", ", for a message that lists them.
std::string WarningNames();

// Every sentence the explainer says of a file, as a template with numbered arguments: one table
// holds the words, and the numbers in them come from the job's own constants as arguments, never
// as digits in the words. A template writes argument N as {N}, and {N|one|other} as "one" when
// argument N is 1 and "other" otherwise.
enum class Text : std::uint8_t {
  // The kinds' descriptions, in the order of the kinds.
  DescribeLoneCarriageReturn,
  DescribeExtraNumbers,
  DescribeUnreadRectangles,
  DescribeCountNotPositive,
  DescribeMissingNumbers,
  DescribeSplitToken,
  DescribeEndOfFileMark,
  DescribeNegativeHexadecimal,
  DescribeNegatedHexadecimal,
  DescribeReversedCorners,
  DescribeEmptyRectangle,
  DescribeAreaWraps,
  DescribeMalformedNumber,
  DescribeCapacity,
  DescribeHostError,

  // Pieces that other sentences take as arguments.
  TheCount,
  RoleOfRectangle,
  AfterTheCount,
  AfterRectangle,
  CheckOpen,
  CheckCount,
  CheckFirstCorner,
  CheckSecondCorner,
  CheckClose,
  CheckCreate,
  NoCheck,
  So,

  // The outcome.
  HeadlineResult,
  HeadlineStop,
  HeadlineStopAt,
  HeadlineMalformed,
  HeadlineHostError,
  AreaNone,
  AreaNotWritten,
  AreaWritten,
  ResultFileUncertain,
  KnownOnlyByWriting,
  NotReadPast,

  // The diagnostics, their notes and their help.
  ExtraNumbers,
  ReversedCorners,
  ZeroWidth,
  ZeroHeight,
  SplitToken,
  SplitGivesEmpty,
  SplitGivesReversed,
  NegativeHexadecimal,
  NegativeHexadecimalCount,
  NegatedHexadecimal,
  CountReadAsNegative,
  UnreadRectangles,
  CountNotPositive,
  CountIsHere,
  MakeTheCount,
  FileHoldsMoreThanCapacity,
  FirstRectanglesThenStop,
  FirstRectanglesThenFailure,
  FirstRectanglesAndAPart,
  CountKnownOnlyByReadingAll,
  CountKnownOnlyByReadingAgain,
  NotCheckedCannotReadAgain,
  FixMakesItStop,
  FixLeavesIt,
  OneMissingNumber,
  MissingNumbers,
  FileEndsBeforeCount,
  FileEndsAfter,
  FileEndsInsideRectangle,
  AddMissingOrLowerCount,
  LowerTheCount,
  EndOfFileMark,
  RemoveTheMark,
  LoneCarriageReturns,
  SkipPassesOverAll,
  ConvertLineEnds,
  AreaWraps,
  StopsAtCheck,
  CountAboveCapacity,
  HostErrorOfFile,
  HostErrorWords,
  ResultFileRefused,
  NotValidEither,
  ReadsNothingAfter,

  // Why a token is not a number.
  ByteOrderMark,
  SaveWithoutByteOrderMark,
  LongRun,
  NotAValidNumber,
  SignWithoutDigits,
  PrefixWithoutDigits,
  TooManyHexDigits,
  OutOfRange,
  DecimalPoint,
  Comma,
  RemoveTheComma,
  SecondSign,
  SignInside,
  NotAscii,
  NotAHexDigit,
  NotADigit,
};

// An argument: a number, or bytes (a token, a file name, the host's words, a sentence made
// before), which a renderer escapes with the rest of the message.
using Argument = std::variant<std::int64_t, std::uint64_t, std::string>;

struct Message {
  Text Which;
  std::vector<Argument> Args = {};
};

// The sentence itself, raw: arguments as decimal numbers or as their bytes.
std::string Format(const Message &Said);

namespace detail {
inline Argument AsArgument(const std::string &Bytes) { return Bytes; }
inline Argument AsArgument(const char *Bytes) { return std::string(Bytes); }
inline Argument AsArgument(const Message &Said) { return Format(Said); }
template <typename Number>
requires std::is_integral_v<Number> Argument AsArgument(Number Value) {
  if constexpr (std::is_signed_v<Number>)
    return static_cast<std::int64_t>(Value);
  else
    return static_cast<std::uint64_t>(Value);
}
} // namespace detail

// A message from its template and arguments; a message given as an argument is its sentence.
template <typename... Arguments> Message Say(Text Which, const Arguments &...Given) {
  return Message{Which, {detail::AsArgument(Given)...}};
}

// A 32-bit value as the file would write it in hexadecimal: $ and upper-case digits.
std::string HexadecimalText(std::uint32_t Value);

// The job's checks, in the order it runs them; Create is the result file's open for writing.
enum class Check { None, Open, Count, FirstCorner, SecondCorner, Close, Create };

// A byte offset in the file, or NoPlace for what belongs to the file as a whole.
constexpr std::uint64_t NoPlace = ~std::uint64_t{0};

// A window of one line of the file around a place: as much as a report shows, never the whole
// line, so that a line of any length costs the same.
struct Excerpt {
  std::uint64_t Start = 0; // offset of Bytes[0]
  std::int64_t Line = 0;
  std::string Bytes;     // without the line feed
  bool CutLeft = false;  // the line starts before Start
  bool CutRight = false; // the line goes on after Bytes
  bool EndsLine = false; // a line feed follows Bytes: a carriage return before it is its pair
};

// A place in the file: its offset, 1-based line and column (line 0 with NoPlace), the bytes it
// spans for the underline, and the window of its line when one was kept.
struct Place {
  std::uint64_t Offset = NoPlace;
  std::uint64_t Length = 0;
  std::int64_t Line = 0;
  std::int64_t Column = 0;
  std::int32_t Window = -1; // index into the excerpts; -1: none kept
};

// A change to the file: Length bytes at Offset replaced with Replacement.
struct FixIt {
  std::uint64_t Offset;
  std::uint64_t Length;
  std::string Replacement;
};

struct Note {
  Place At;
  Message Says;
};

// One cause, made whole once: its place, what it says, its consequences as notes, the help, and
// the fix where reading the file with it applied has shown it to work.
struct Diagnostic {
  Kind Which;
  Place At;
  Message Says;
  std::vector<Note> Notes = {};
  std::optional<Message> Help = {};
  std::optional<FixIt> Fix = {};
};

// One rectangle as the job reads it: its corners in file order.
struct ReadRectangle {
  std::int32_t X1, Y1, X2, Y2;
  std::uint64_t Offset; // of its first number
};

// What the job would find when it creates the result file, learnt without writing it.
struct ResultFilePrediction {
  bool Checked = false;            // the file explained is the job's own Taldevon.DAT
  bool Certain = true;             // false: only writing would tell (a FIFO waits for a reader)
  std::optional<Message> Why = {}; // why it is not certain
};

// What the job would do with the file, as decided from what was read: the first line of a
// report and the figures every form gives.
struct Outcome {
  bool Stops = false;
  // When the job stops: the number in its report (the code modulo 256), the full code, the
  // check, and for the corner checks the rectangle (1-based).
  std::int32_t StopNumber = 0;
  std::int32_t StopCode = 0;
  Check StopCheck = Check::None;
  std::int32_t StopRectangle = 0;
  Place StopAt;
  std::string StopToken;   // the malformed number's bytes
  std::string HostMessage; // the host's words for a failed file operation
  Message Headline;        // for a result, without the warnings: the renderer counts those

  std::int32_t Count = 0; // as read
  std::size_t RectangleCount = 0;
  // Computed whenever the job gets to its sum, also when it then fails to write it.
  bool AreaComputed = false;
  std::uint64_t ExactArea = 0;
  Message AreaLine;

  ResultFilePrediction ResultFile;
  // Said of the file as a whole, before the area: what cannot be known without writing, or
  // what was not read.
  std::vector<Message> FileNotes;
  // What no look at the result file can tell, said so that none takes a prediction for more.
  Message KnownOnlyByWriting;

  // How much was read, the job's reading and what followed it, and whether that was the whole
  // file (a pipe or a device is never read past the job's last read).
  std::uint64_t BytesRead = 0;
  bool ReadToEnd = false;
  std::size_t Errors = 0; // error diagnostics to come: they are shown before any warning
};

// The name of a check for people ("rectangle 3's second corner") and for scripts.
Message CheckTitle(Check Which, std::int32_t Rectangle);
const char *CheckKey(Check Which);

// The first line for a job that writes its result: the warnings are what a report counts as it
// shows them (after -Wno-KIND), so they are given here, not decided before.
Message ResultHeadline(const Outcome &Decided, std::size_t Warnings);

// The covered region on the grid of the rectangles' distinct coordinates, as rectangles of
// cells (index ranges into the sorted distinct values), neighbouring columns with the same
// covered rows merged: what a picture fills. Above ExactCellLimit cells it comes from every
// k-th column and row, SampledSide of each at most; it stops at RegionShapeLimit pieces.
struct RegionPiece {
  std::size_t XLow, XHigh, YLow, YHigh;
};
struct CoveredRegion {
  std::vector<std::int32_t> Xs, Ys; // the distinct values, ascending
  std::vector<RegionPiece> Pieces;
  bool Sampled = false;
  bool CutShort = false;
};
constexpr std::size_t ExactCellLimit = std::size_t{4} << 20;
constexpr std::size_t SampledSide = 2000;
constexpr std::size_t RegionShapeLimit = 200000;
// Where the diagnostics go, one at a time in file order (what belongs to the file as a whole
// first, a cause before what it explains at the same place).
class DiagnosticSink {
public:
  virtual void Begin(const Outcome &) {}
  virtual void Add(Diagnostic &&Item) = 0;
  virtual void End() {}

protected:
  ~DiagnosticSink() = default;
};
