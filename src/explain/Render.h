// Rendering: what was decided, in the forms people and scripts read, the text report, one JSON
// object and an SVG picture. Renderers only print: every sentence comes from the model's
// templates, every figure from the outcome, and every byte from outside the program goes through
// the escaping of its form (Escape.h) once, on its way out. This part owns the report options,
// the sinks reports are written to, the escaping and the XML writer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "explain/Model.h"

// Where a report goes: renderers write piece by piece, so that no report is held whole.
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

// What of the explanation a report shows.
struct ReportOptions {
  std::vector<Kind> Disabled;     // warning kinds left out
  std::size_t MaxDiagnostics = 0; // 0: no limit
  bool Color = false;
  std::size_t Width = 100; // of a source line shown under a diagnostic
};

bool IsDisabled(const ReportOptions &Options, Kind Which);

// 0 when the job writes a result and no warning is left, 1 with warnings, 2 when it stops.
int ExplainStatus(const Outcome &Decided, std::size_t Warnings);

// The report for people: the first line says what the job would do, then the diagnostics in
// the form compilers use, each with its line of the file, its notes and its help, then the
// area. It keeps only what it will show: the errors, and of each kind of warning the first few
// while the limit allows; the rest it counts. Everything is written at the end, once the first
// line's count of warnings is known.
class TextReport final : public DiagnosticSink {
public:
  TextReport(ReportSink &Out, const std::string &FileName, const std::vector<Excerpt> &Excerpts,
             const ReportOptions &Options);
  void Begin(const Outcome &Decided) override;
  void Add(Diagnostic &&Item) override;
  void End() override;
  // The warnings left after -Wno-KIND, shown or not.
  std::size_t Warnings() const { return WarningsLeft; }

  // How many of one kind are shown before the rest are counted in one line.
  static constexpr std::size_t ShownOfAKind = 5;

private:
  struct Hidden {
    std::size_t Count = 0;
    std::size_t Order = 0; // of the first hidden one among all left after -Wno-KIND
    Place First;
  };
  ReportSink &Out;
  std::string Name; // escaped once
  const std::vector<Excerpt> &Excerpts;
  const ReportOptions &Options;
  const Outcome *Decided = nullptr;
  std::size_t Room = 0; // warnings the limit still lets through
  std::vector<Diagnostic> Kept;
  std::vector<std::size_t> OfKind;
  std::vector<Hidden> HiddenOfKind;
  std::size_t Total = 0, ShownCount = 0, LeftOut = 0, WarningsLeft = 0;
  bool Limited = false;

  std::string Prefix(const Place &At) const;
  std::string SourceLine(const Place &At) const;
  void Shown(const Diagnostic &Item);
  void Counted();
};

// One JSON object with the same content, written as the diagnostics come: the outcome first,
// then the warnings, then the errors (held until then: there is one at most). Warnings of
// disabled kinds are left out, and beyond --max-diagnostics (errors first) only counted.
class JsonReport final : public DiagnosticSink {
public:
  JsonReport(ReportSink &Out, const std::string &FileName, const ReportOptions &Options);
  void Begin(const Outcome &Decided) override;
  void Add(Diagnostic &&Item) override;
  void End() override;
  std::size_t Warnings() const { return WarningsLeft; }

private:
  ReportSink &Out;
  std::string FileName;
  const ReportOptions &Options;
  std::vector<Diagnostic> Errors;
  std::size_t Room = 0, Written = 0, NotShown = 0, WarningsLeft = 0;
};

// A picture of the rectangles and the covered region as an SVG document.
void WritePicture(ReportSink &Out, const std::string &FileName, const Outcome &Decided,
                  const std::vector<ReadRectangle> &Rectangles, const CoveredRegion &Region);
