/*
 * Explains a file in three steps: collect facts from the source, decide an outcome, then try each
 * proposed fix by collecting a changed copy of the file again and judging the result. The
 * diagnostics are kept in an Explanation and replayed to a text report, a JSON report or a
 * picture. ChangesForCopy then combines the fixes that were proven.
 */
#include "explain/Explain.h"

#include <algorithm>

namespace {

// Collects a copy of the source with the given changes applied. The progress shows the pass name
// only while this collection runs, and it is cleared afterwards.
Facts CollectWith(const Explained &What, std::vector<FixIt> Changes, const char *Pass,
                  Progress *Shows) {
  Source Changed = What.From;
  Changed.Changes = std::move(Changes);
  if (Shows != nullptr)
    Shows->Pass = Pass;
  Facts Found = CollectFile(Changed, Shows, true);
  if (Shows != nullptr)
    Shows->Pass.clear();
  return Found;
}

// The file read again with the count at the job's capacity, where the count help needs it: the
// job then reads on as far as the file lets it.
CountReading ReadCounting(const Explained &What, Progress *Shows) {
  const Facts &Found = What.Found;
  // The recount runs only when the facts are Rereadable, do not Stop and have UnreadSeen.
  // Otherwise it returns an empty reading, as it does when CountAtCapacity proposes no change.
  if (!Found.Rereadable || Found.Stops || !Found.UnreadSeen)
    return {};
  std::vector<FixIt> Changes = CountAtCapacity(Found);
  if (Changes.empty())
    return {};
  return SummarizeCountReading(
      Found, CollectWith(What, std::move(Changes), "counting rectangles, ", Shows));
}

Proofs TryFixes(const Explained &What, Progress *Shows) {
  Proofs Tried;
  // The count reading comes first because FixesToTry uses it to choose the trials.
  Tried.Count = ReadCounting(What, Shows);
  Tried.Trials = FixesToTry(What.Found, What.Decided, What.Shown, Tried.Count);
  for (const FixTrial &Trial : Tried.Trials) {
    // A file that cannot be read again still gets a default result for each trial. This keeps
    // Results aligned by index with Trials, which ChangesForCopy relies on.
    if (!What.Found.Rereadable) {
      Tried.Results.emplace_back();
      continue;
    }
    // Each fix is tried alone against the unchanged source.
    const Facts Fixed = CollectWith(What, {Trial.Change}, "trying a fix, ", Shows);
    Tried.Results.push_back(Judge(Trial, {Trial.Change}, What.Decided, Fixed, What.Shown));
  }
  Tried.Done = true;
  return Tried;
}

// Keeps each diagnostic in a vector owned by the caller, so a Keeper must not outlive that vector.
class Keeper final : public DiagnosticSink {
public:
  explicit Keeper(std::vector<Diagnostic> &Into) : Into(Into) {}
  void Add(Diagnostic &&Item) override { Into.push_back(std::move(Item)); }

private:
  std::vector<Diagnostic> &Into;
};

// Hands kept diagnostics to a renderer as deciding would.
void Replay(const Explanation &Explained, DiagnosticSink &Out) {
  Out.Begin(Explained);
  for (const Diagnostic &Item : Explained.Diagnostics)
    Out.Add(Diagnostic(Item));
  Out.End();
}

} // namespace

Explained ExplainSource(const Source &From, const std::string &Shown, Progress *Shows) {
  Explained What{From, Shown, CollectFile(From, Shows), {}, {}};
  // Deciding needs the collected facts, and TryFixes then reads both Found and Decided, so the
  // order matters.
  What.Decided = DecideOutcome(What.Found);
  What.Tried = TryFixes(What, Shows);
  return What;
}

void Diagnose(const Explained &What, DiagnosticSink &Out) {
  DecideDiagnostics(What.Found, What.Decided, What.Shown, What.Tried, Out);
}

std::vector<FixIt> ChangesForCopy(const Explained &What, Progress *Shows) {
  std::vector<std::size_t> Proven;
  for (std::size_t Index = 0; Index < What.Tried.Results.size(); ++Index)
    if (What.Tried.Results[Index].Is == Verdict::Proven)
      Proven.push_back(Index);
  // The proven fixes are added greedily in order of offset. The first is always kept, since it was
  // proven alone. Each later fix is kept only if the whole set still proves when read together.
  // For example, with fixes at 40 and 10, the fix at 10 is kept, then {10, 40} is collected again
  // and 40 is dropped unless that set is Proven.
  std::sort(Proven.begin(), Proven.end(), [&](std::size_t Left, std::size_t Right) {
    return What.Tried.Trials[Left].Change.Offset < What.Tried.Trials[Right].Change.Offset;
  });
  std::vector<FixIt> Kept;
  for (std::size_t Index : Proven) {
    const FixTrial &Trial = What.Tried.Trials[Index];
    std::vector<FixIt> With = Kept;
    With.push_back(Trial.Change);
    if (Kept.empty() ||
        Judge(Trial, With, What.Decided,
              CollectWith(What, With, "trying the fixes together, ", Shows), What.Shown)
                .Is == Verdict::Proven)
      Kept = std::move(With);
  }
  return Kept;
}

Explanation ExplainFile(const char *Name) {
  Explanation Out;
  Out.Whole = ExplainSource(Source{Name}, Name);
  // Copies the decided outcome into the Explanation's Outcome base.
  static_cast<Outcome &>(Out) = Out.Whole.Decided;
  Out.Rectangles = Out.Whole.Found.Rectangles;
  Keeper Keep(Out.Diagnostics);
  Diagnose(Out.Whole, Keep);
  return Out;
}

std::string TextReportOf(const std::string &FileName, const Explanation &Explained,
                         const ReportOptions &Options) {
  StringSink Sink;
  TextReport Report(Sink, FileName, Explained.Whole.Found.Excerpts, Options);
  Replay(Explained, Report);
  return Sink.Held;
}

std::string JsonReportOf(const std::string &FileName, const Explanation &Explained,
                         const ReportOptions &Options) {
  StringSink Sink;
  JsonReport Report(Sink, FileName, Options);
  Replay(Explained, Report);
  return Sink.Held;
}

std::string PictureOf(const std::string &FileName, const Explanation &Explained) {
  StringSink Sink;
  WritePicture(Sink, FileName, Explained, Explained.Rectangles,
               DecideCoveredRegion(Explained.Rectangles, !Explained.Stops));
  return Sink.Held;
}

std::size_t WarningCount(const Explanation &Explained, const ReportOptions &Options) {
  return static_cast<std::size_t>(std::count_if(
      Explained.Diagnostics.begin(), Explained.Diagnostics.end(), [&](const Diagnostic &Item) {
        // A warning is any diagnostic that is neither an error nor disabled by the options.
        return !IsError(Item.Which) && !IsDisabled(Options, Item.Which);
      }));
}

int ExplainStatus(const Explanation &Explained, const ReportOptions &Options) {
  // The status comes from the decided outcome together with the number of enabled warnings.
  return ExplainStatus(static_cast<const Outcome &>(Explained), WarningCount(Explained, Options));
}
