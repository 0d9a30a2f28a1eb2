// The report for people, in the form compilers use. Every byte from outside the program goes
// through ForText on its way out, once.
#include <algorithm>
#include <map>

#include "common/JobFiles.h"
#include "explain/Escape.h"
#include "explain/Explain.h"
#include "textfile/TextFile.h"

namespace {

// Colours as compilers use them on a terminal; nothing at all without colour.
struct Paint {
  bool On;
  std::string Tinted(const char *Code, const std::string &Text) const {
    return On ? std::string("\x1b[") + Code + "m" + Text + "\x1b[0m" : Text;
  }
  std::string Bold(const std::string &Text) const { return Tinted("1", Text); }
  std::string Error(const std::string &Text) const { return Tinted("1;31", Text); }
  std::string Warning(const std::string &Text) const { return Tinted("1;35", Text); }
  std::string Note(const std::string &Text) const { return Tinted("1;36", Text); }
  std::string Help(const std::string &Text) const { return Tinted("1;32", Text); }
};

// How many of one kind are shown before the rest are counted in one line.
constexpr std::size_t ShownOfAKind = 5;

// Which diagnostics a report shows: errors always, then of each kind the first few while the
// limit allows, in file order; the rest are counted by kind, each count with its first place.
struct Selection {
  std::vector<bool> Shown;
  std::size_t ShownCount = 0, Total = 0, LeftOut = 0;
  bool Limited = false;
  struct Hidden {
    std::size_t Count = 0;
    std::size_t First = 0; // index of the first hidden one
  };
  std::map<Kind, Hidden> HiddenOfKind;
};

Selection Select(const Explanation &Explained, const ReportOptions &Options) {
  Selection Chosen;
  const std::vector<Diagnostic> &All = Explained.Diagnostics;
  Chosen.Shown.assign(All.size(), false);
  const std::size_t Errors = static_cast<std::size_t>(std::count_if(
      All.begin(), All.end(), [](const Diagnostic &Item) { return IsError(Item.Which); }));
  std::size_t Room = Options.MaxDiagnostics == 0       ? All.size()
                     : Options.MaxDiagnostics > Errors ? Options.MaxDiagnostics - Errors
                                                       : 0;
  std::map<Kind, std::size_t> OfKind;
  for (std::size_t Index = 0; Index < All.size(); ++Index) {
    const Kind Which = All[Index].Which;
    if (IsDisabled(Options, Which)) {
      ++Chosen.LeftOut;
      continue;
    }
    ++Chosen.Total;
    if (IsError(Which) || (OfKind[Which] < ShownOfAKind && Room > 0)) {
      Room -= IsError(Which) ? 0 : 1;
      ++OfKind[Which];
      Chosen.Shown[Index] = true;
      ++Chosen.ShownCount;
      continue;
    }
    Chosen.Limited = Chosen.Limited || OfKind[Which] < ShownOfAKind;
    Selection::Hidden &Hidden = Chosen.HiddenOfKind[Which];
    if (Hidden.Count++ == 0)
      Hidden.First = Index;
  }
  return Chosen;
}

// The piece of a window a place falls in, and the span of pieces its length covers.
struct Marked {
  std::vector<ShownPiece> Pieces;
  std::size_t Place = 0, SpanEnd = 0;
};

Marked MarkWindow(const Excerpt &Window, const Place &At) {
  std::string Bytes = Window.Bytes;
  if (!Window.CutRight && !Bytes.empty() && Bytes.back() == '\r')
    Bytes.pop_back();
  Marked Out{ForTextPieces(Bytes)};
  const std::uint64_t From = At.Offset - Window.Start;
  const std::uint64_t To = From + std::max<std::uint64_t>(At.Length, 1);
  std::uint64_t Byte = 0;
  Out.Place = Out.Pieces.size();
  Out.SpanEnd = Out.Pieces.size();
  for (std::size_t Index = 0; Index < Out.Pieces.size(); ++Index) {
    if (Byte <= From && From < Byte + Out.Pieces[Index].Bytes)
      Out.Place = Index;
    if (Byte < To)
      Out.SpanEnd = Index + 1;
    Byte += Out.Pieces[Index].Bytes;
  }
  Out.SpanEnd = std::max(Out.SpanEnd, Out.Place + 1);
  return Out;
}

// The line of the file around a place, cut to Width columns around it, with a caret under the
// place and tildes under the rest of what it spans.
std::string SourceLine(const Explanation &Explained, const Place &At, std::size_t Width,
                       const Paint &Colors) {
  if (At.Window < 0 || At.Offset == NoPlace)
    return "";
  const Excerpt &Window = Explained.Excerpts[static_cast<std::size_t>(At.Window)];
  if (At.Offset < Window.Start || At.Offset > Window.Start + Window.Bytes.size())
    return "";
  const Marked Line = MarkWindow(Window, At);
  std::size_t Before = 0;
  for (std::size_t Index = 0; Index < Line.Place; ++Index)
    Before += Line.Pieces[Index].Columns;
  std::size_t First = 0;
  const bool CutLeft = Window.CutLeft || Before > Width / 2;
  for (std::size_t Dropped = 0; Before > Width / 2 && Before - Dropped > Width / 3;)
    Dropped += Line.Pieces[First++].Columns;
  std::string Text = CutLeft ? "..." : "", Marks = CutLeft ? "   " : "";
  std::size_t Used = 0, Index = First;
  for (; Index < Line.Pieces.size() && Used + Line.Pieces[Index].Columns <= Width; ++Index) {
    const ShownPiece &Piece = Line.Pieces[Index];
    Text += Piece.Text;
    Used += Piece.Columns;
    const char Mark = Index == Line.Place                          ? '^'
                      : Index > Line.Place && Index < Line.SpanEnd ? '~'
                                                                   : ' ';
    if (Index < Line.SpanEnd)
      Marks += std::string(1, Mark) + std::string(Piece.Columns - 1, Mark == '^' ? '~' : Mark);
  }
  if (Index < Line.Pieces.size() || Window.CutRight)
    Text += "...";
  if (Line.Place >= Line.Pieces.size())
    Marks += "^";
  const std::string Number = std::to_string(At.Line);
  return " " + Number + " | " + Text + "\n " + std::string(Number.size(), ' ') + " | " +
         Colors.Bold(Marks) + "\n";
}

class TextRenderer {
public:
  TextRenderer(ReportSink &Sink, const std::string &FileName, const Explanation &Explained,
               const ReportOptions &Options)
      : Out(Sink), Name(ForText(FileName)), Explained(Explained),
        Options(Options), Colors{Options.Color}, Chosen(Select(Explained, Options)) {}

  void Run() {
    Out.Write(Colors.Bold(FirstLine()) + "\n");
    for (std::size_t Index = 0; Index < Explained.Diagnostics.size(); ++Index)
      if (Chosen.Shown[Index])
        Shown(Explained.Diagnostics[Index]);
    Hidden();
    Out.Write(AreaLine());
  }

private:
  ReportSink &Out;
  std::string Name;
  const Explanation &Explained;
  const ReportOptions &Options;
  Paint Colors;
  Selection Chosen;

  std::string Prefix(const Place &At) const {
    if (At.Line == 0)
      return "";
    return Colors.Bold(Name + ":" + std::to_string(At.Line) + ":" + std::to_string(At.Column) +
                       ": ");
  }
  std::string FirstLine() const;
  void Shown(const Diagnostic &Item);
  void Hidden();
  std::string AreaLine() const;
};

std::string TextRenderer::FirstLine() const {
  if (!Explained.Stops) {
    const std::size_t Warnings = WarningCount(Explained, Options);
    const std::size_t Rectangles = Explained.Rectangles.size();
    return "result: the job would write " +
           std::to_string(static_cast<std::uint32_t>(Explained.ExactArea)) + " to " +
           ResultFileName + " (" + std::to_string(Rectangles) +
           (Rectangles == 1 ? " rectangle, " : " rectangles, ") + std::to_string(Warnings) +
           (Warnings == 1 ? " warning)" : " warnings)");
  }
  std::string Line = "stop: the job would stop with run-time error " +
                     std::to_string(Explained.StopNumber) + " at the check of " +
                     CheckTitle(Explained);
  if (Explained.StopAt.Line > 0)
    Line += ", line " + std::to_string(Explained.StopAt.Line) + ", column " +
            std::to_string(Explained.StopAt.Column);
  if (Explained.StopCode == InvalidNumberError)
    Line += ": '" + ForText(Explained.StopToken) + "' is not a valid number";
  else if (!Explained.HostMessage.empty())
    Line += ": " + ForText(Explained.HostMessage) + " (host error " +
            std::to_string(Explained.StopCode) + ")";
  return Line;
}

void TextRenderer::Shown(const Diagnostic &Item) {
  const std::string Severity =
      IsError(Item.Which) ? Colors.Error("error: ") : Colors.Warning("warning: ");
  std::string Text = Prefix(Item.At) + Severity + ForText(Item.Message) + " [" +
                     KindName(Item.Which) + "]\n" +
                     SourceLine(Explained, Item.At, Options.Width, Colors);
  for (const Note &Also : Item.Notes)
    Text += Prefix(Also.At) + Colors.Note("note: ") + ForText(Also.Message) + "\n" +
            SourceLine(Explained, Also.At, Options.Width, Colors);
  if (!Item.Help.empty())
    Text += Colors.Help("help: ") + ForText(Item.Help) + "\n";
  Out.Write(Text);
}

// What was not shown, kind by kind, each count with the place of the first it leaves out; the
// counts and what is shown add up to every diagnostic that -Wno-KIND left in.
void TextRenderer::Hidden() {
  std::vector<std::pair<std::size_t, Kind>> ByPlace;
  for (const auto &[Which, Hidden] : Chosen.HiddenOfKind)
    ByPlace.emplace_back(Hidden.First, Which);
  std::sort(ByPlace.begin(), ByPlace.end());
  for (const auto &[First, Which] : ByPlace) {
    const std::size_t More = Chosen.HiddenOfKind[Which].Count;
    Out.Write(Prefix(Explained.Diagnostics[First].At) + Colors.Note("note: ") +
              std::to_string(More) + " more [" + KindName(Which) + "] " +
              (More == 1 ? "warning not shown, this one\n"
                         : "warnings not shown, the first of them here\n"));
  }
  if (Chosen.Limited)
    Out.Write(Colors.Note("note: ") + std::to_string(Chosen.ShownCount) + " of " +
              std::to_string(Chosen.Total) + " diagnostics shown (--max-diagnostics=" +
              std::to_string(Options.MaxDiagnostics) + ")\n");
  if (Chosen.LeftOut > 0)
    Out.Write(Colors.Note("note: ") + std::to_string(Chosen.LeftOut) +
              (Chosen.LeftOut == 1 ? " warning" : " warnings") + " left out with -Wno-KIND\n");
}

std::string TextRenderer::AreaLine() const {
  std::string Line;
  if (Explained.ResultFile.Checked && !Explained.ResultFile.Certain)
    Line += Colors.Note("note: ") + ForText(Explained.ResultFile.Why) + "\n";
  if (!Explained.AreaComputed)
    return Line + "exact area: none, the job stops before it computes one\n";
  const std::string Exact = std::to_string(Explained.ExactArea);
  if (Explained.Stops)
    return Line + "exact area: " + Exact + "; the job stops before it writes it\n";
  return Line + "exact area: " + Exact + "; the job writes " +
         std::to_string(static_cast<std::uint32_t>(Explained.ExactArea)) +
         " (the area modulo 2^32)\n";
}

} // namespace

void WriteTextReport(ReportSink &Out, const std::string &FileName, const Explanation &Explained,
                     const ReportOptions &Options) {
  TextRenderer(Out, FileName, Explained, Options).Run();
}

std::string TextReport(const std::string &FileName, const Explanation &Explained,
                       const ReportOptions &Options) {
  StringSink Sink;
  WriteTextReport(Sink, FileName, Explained, Options);
  return Sink.Held;
}
