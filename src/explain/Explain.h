// What the job would make of a rectangle file, where in the file each part of that comes from,
// and what in the file is likely not what its author meant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The job's checks while it reads, in the order it runs them.
enum class Check { None, Open, Count, FirstCorner, SecondCorner, Close };

// A byte offset in the file, or NoPlace for what belongs to the file as a whole.
constexpr std::size_t NoPlace = static_cast<std::size_t>(-1);

// What goes with a diagnostic: a consequence of its cause, or another place that bears on it.
struct Note {
  std::size_t Offset; // NoPlace: none
  std::size_t Length; // bytes the place spans, for the underline
  std::int32_t Line;  // 1-based; 0 with NoPlace
  std::int32_t Column;
  std::string Message;
};

// One cause, with its consequences as notes and, where the fix is certain, the fix.
struct Diagnostic {
  std::size_t Offset;
  std::size_t Length; // bytes the place spans, for the underline: a token's, 1 for a byte
  std::int32_t Line;  // 1-based; 0 with NoPlace
  std::int32_t Column;
  bool IsError;
  std::string Kind;
  std::string Message;
  std::vector<Note> Notes = {};
  std::string Help = {};
};

// One rectangle as the job reads it: its corners in file order.
struct ReadRectangle {
  std::int32_t X1, Y1, X2, Y2;
  std::size_t Offset; // of its first number
};

struct Explanation {
  bool Stops = false;
  // When the job stops: the number in its report (the code modulo 256), the full code, the
  // check, and for the corner checks the rectangle (1-based).
  std::int32_t StopNumber = 0;
  std::int32_t StopCode = 0;
  Check StopCheck = Check::None;
  std::int32_t StopRectangle = 0;
  std::size_t StopOffset = NoPlace;
  std::int32_t StopLine = 0;
  std::int32_t StopColumn = 0;
  std::string StopToken;   // the malformed number's text
  std::string HostMessage; // the host's words for a failed file operation
  std::int32_t Count = 0;  // the count as read
  std::vector<ReadRectangle> Rectangles;
  std::uint64_t ExactArea = 0;         // only when the job does not stop
  std::vector<Diagnostic> Diagnostics; // in file order, file-wide ones first
  std::int32_t WarningCount = 0;
  // The bytes the job's text file was handed, and after its last read whatever followed, so
  // that a diagnostic can show its line.
  std::vector<std::uint8_t> Bytes;
};

// The warning kinds, each a cause of its own.
const std::vector<std::string> &WarningKinds();

// Reads Name as the job reads its rectangle file and explains it. Writes nothing anywhere.
Explanation ExplainFile(const char *Name);

// The exact area covered by at least one rectangle. Corners in either order; a rectangle of
// zero width or height covers nothing. Never wraps: the largest union is below 2^64.
std::uint64_t ExactUnionArea(const std::vector<ReadRectangle> &Rectangles);

// The name of a check for people ("rectangle 3's second corner") and for scripts.
std::string CheckTitle(const Explanation &Explained);
const char *CheckKey(Check Which);

// What of the explanation a report shows.
struct ReportOptions {
  std::vector<std::string> Disabled; // warning kinds left out
  std::size_t MaxDiagnostics = 0;    // 0: no limit
  bool Color = false;
  std::size_t Width = 100; // of a source line shown under a diagnostic
};

// Leaves out the warnings of the kinds Options disables, and counts what is left.
void DropDisabledWarnings(Explanation &Explained, const ReportOptions &Options);

// The report for people: the first line says what the job would do, then the diagnostics in
// the form compilers use, each with its line of the file, its notes and its fix, then the area.
std::string TextReport(const std::string &FileName, const Explanation &Explained,
                       const ReportOptions &Options = {});
// One JSON object with the same content.
std::string JsonReport(const std::string &FileName, const Explanation &Explained);
// A picture of the rectangles and the covered region as an SVG document.
std::string SvgPicture(const std::string &FileName, const Explanation &Explained);

// 0 when the job writes a result and nothing called for a warning, 1 with warnings, 2 when
// the job stops.
int ExplainStatus(const Explanation &Explained);
