// The explainer as a whole: the one place that runs its parts in order. Collecting reads the
// file as the job would; the fixes the diagnostics would give are tried, each on the file read
// again with it applied; deciding makes the outcome and the diagnostics; a renderer prints them.
// The command line and the tests come in here.
#pragma once

#include <string>
#include <vector>

#include "explain/Collect.h"
#include "explain/Decide.h"
#include "explain/Model.h"
#include "explain/Render.h"

// A file explained: the facts of its reading, its fixes tried, and the outcome.
struct Explained {
  Source From;
  std::string Shown; // how the file is named to people
  Facts Found;
  Proofs Tried;
  Outcome Decided;
};

// Reads the source and tries the fixes its diagnostics would give. Progress may be null.
Explained ExplainSource(const Source &From, const std::string &Shown, Progress *Shows = nullptr);

// The diagnostics, one at a time in file order, into a renderer or any other sink.
void Diagnose(const Explained &What, DiagnosticSink &Out);

// The changes a copy of the file takes: every proven fix that still holds beside the ones
// before it, each tried once more with them.
std::vector<FixIt> ChangesForCopy(const Explained &What, Progress *Shows = nullptr);

// For tests and tools that want a file's diagnostics at hand: the outcome with every diagnostic
// kept, which for a file of many faults is many.
struct Explanation : Outcome {
  Explained Whole;
  std::vector<Diagnostic> Diagnostics;
  std::vector<ReadRectangle> Rectangles;
};
Explanation ExplainFile(const char *Name);

// The reports of such an explanation, as strings.
std::string TextReportOf(const std::string &FileName, const Explanation &Explained,
                         const ReportOptions &Options = {});
std::string JsonReportOf(const std::string &FileName, const Explanation &Explained,
                         const ReportOptions &Options = {});
std::string PictureOf(const std::string &FileName, const Explanation &Explained);
// The warnings left after Options' -Wno-KIND, and the status they give.
std::size_t WarningCount(const Explanation &Explained, const ReportOptions &Options = {});
int ExplainStatus(const Explanation &Explained, const ReportOptions &Options = {});
