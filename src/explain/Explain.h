// What the job would make of a rectangle file, where in the file each part of that comes from,
// and what in the file is likely not what its author meant. The model holds raw bytes (tokens,
// the host's words); each renderer escapes them once, for its own output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "explain/Kinds.h"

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
};

// A place in the file: its offset, 1-based line and column (line 0 with NoPlace), the bytes it
// spans for the underline, and the window of its line when one was kept.
struct Place {
  std::uint64_t Offset = NoPlace;
  std::uint64_t Length = 0;
  std::int64_t Line = 0;
  std::int64_t Column = 0;
  std::int32_t Window = -1; // index into Explanation::Excerpts; -1: none kept
};

struct Note {
  Place At;
  std::string Message;
};

// A fix that is certain: replace Length bytes at Offset with Replacement.
struct FixIt {
  std::uint64_t Offset;
  std::uint64_t Length;
  std::string Replacement;
};

// One cause, made whole once: its place, message, consequences as notes, and the fix where it
// is certain (Help says it in words, Fix as data).
struct Diagnostic {
  Kind Which;
  Place At;
  std::string Message;
  std::vector<Note> Notes = {};
  std::string Help = {};
  std::optional<FixIt> Fix = {};
};

// One rectangle as the job reads it: its corners in file order.
struct ReadRectangle {
  std::int32_t X1, Y1, X2, Y2;
  std::uint64_t Offset; // of its first number
};

// What the job would find when it creates the result file, learnt without writing it.
struct ResultFilePrediction {
  bool Checked = false; // the file explained is the job's own Taldevon.DAT
  bool Certain = true;  // false: only writing would tell (a FIFO waits for a reader)
  std::string Why;      // when not certain, why not, for people
};

struct Explanation {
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
  std::int32_t Count = 0;  // the count as read
  std::vector<ReadRectangle> Rectangles;
  // Computed whenever the job gets to its sum, also when it then fails to write it.
  bool AreaComputed = false;
  std::uint64_t ExactArea = 0;
  ResultFilePrediction ResultFile;
  std::vector<Diagnostic> Diagnostics; // in file order, file-wide ones first
  std::vector<Excerpt> Excerpts;
  // How much was read, the job's reading and what followed it, and whether that was the whole
  // file (a pipe or a device is never read past the job's last read).
  std::uint64_t BytesRead = 0;
  bool ReadToEnd = false;
};

// Reads Name as the job reads its rectangle file and explains it; Shown is how the file is
// named in the report. Writes nothing anywhere; when standard error is a terminal and the
// reading takes long, says how far it has got there.
Explanation ExplainFile(const char *Name, bool ShowProgress = false);

// The exact area covered by at least one rectangle. Corners in either order; a rectangle of
// zero width or height covers nothing. Never wraps: the largest union is below 2^64.
std::uint64_t ExactUnionArea(const std::vector<ReadRectangle> &Rectangles);

// The name of a check for people ("rectangle 3's second corner") and for scripts.
std::string CheckTitle(const Explanation &Explained);
const char *CheckKey(Check Which);

// What of the explanation a report shows.
struct ReportOptions {
  std::vector<Kind> Disabled;     // warning kinds left out
  std::size_t MaxDiagnostics = 0; // 0: no limit
  bool Color = false;
  std::size_t Width = 100; // of a source line shown under a diagnostic
};

bool IsDisabled(const ReportOptions &Options, Kind Which);

// Where a report goes: the renderers write piece by piece, so that no report is held whole.
class ReportSink {
public:
  virtual void Write(const std::string &Text) = 0;

protected:
  ~ReportSink() = default;
};

// A sink that keeps what is written, for a report wanted as a string.
class StringSink final : public ReportSink {
public:
  void Write(const std::string &Text) override { Held += Text; }
  std::string Held;
};

// The report for people: the first line says what the job would do, then the diagnostics in
// the form compilers use, each with its line of the file, its notes and its fix, then the area.
void WriteTextReport(ReportSink &Out, const std::string &FileName, const Explanation &Explained,
                     const ReportOptions &Options = {});
// One JSON object with the same content; the diagnostics of disabled kinds are left out.
void WriteJsonReport(ReportSink &Out, const std::string &FileName, const Explanation &Explained,
                     const ReportOptions &Options = {});
// The same, as a string, for tests and tools.
std::string TextReport(const std::string &FileName, const Explanation &Explained,
                       const ReportOptions &Options = {});
std::string JsonReport(const std::string &FileName, const Explanation &Explained,
                       const ReportOptions &Options = {});
// A picture of the rectangles and the covered region as an SVG document.
std::string SvgPicture(const std::string &FileName, const Explanation &Explained);

// The warnings left after Options' -Wno-KIND.
std::size_t WarningCount(const Explanation &Explained, const ReportOptions &Options = {});
// 0 when the job writes a result and no warning is left, 1 with warnings, 2 when it stops.
int ExplainStatus(const Explanation &Explained, const ReportOptions &Options = {});
