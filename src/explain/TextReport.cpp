// The report for people, in the form compilers use. Every byte from outside the program goes
// through ForText on its way out, once.
#include <algorithm>
#include <limits>

#include "explain/Escape.h"
#include "explain/Render.h"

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

// The piece of a window a place falls in, and the span of pieces its length covers.
struct Marked {
  std::vector<ShownPiece> Pieces;
  std::size_t Place = 0, SpanEnd = 0;
};

Marked MarkWindow(const Excerpt &Window, const Place &At) {
  std::string Bytes = Window.Bytes;
  // The carriage return of a CR LF line end is no part of the line; any other shows.
  if (Window.EndsLine && !Bytes.empty() && Bytes.back() == '\r')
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

std::string Said(const Message &Words) { return ForText(Format(Words)); }

} // namespace

bool IsDisabled(const ReportOptions &Options, Kind Which) {
  return !IsError(Which) && std::find(Options.Disabled.begin(), Options.Disabled.end(), Which) !=
                                Options.Disabled.end();
}

int ExplainStatus(const Outcome &Decided, std::size_t Warnings) {
  if (Decided.Stops)
    return 2;
  return Warnings > 0 ? 1 : 0;
}

TextReport::TextReport(ReportSink &Out, const std::string &FileName,
                       const std::vector<Excerpt> &Excerpts, const ReportOptions &Options)
    : Out(Out), Name(ForText(FileName)), Excerpts(Excerpts), Options(Options), OfKind(KindCount, 0),
      HiddenOfKind(KindCount) {}

void TextReport::Begin(const Outcome &Decision) {
  Decided = &Decision;
  // Errors are always shown, and first: the limit leaves the rest of its room to warnings.
  const std::size_t Errors = Decision.Errors;
  Room = Options.MaxDiagnostics == 0       ? std::numeric_limits<std::size_t>::max()
         : Options.MaxDiagnostics > Errors ? Options.MaxDiagnostics - Errors
                                           : 0;
}

void TextReport::Add(Diagnostic &&Item) {
  const Kind Which = Item.Which;
  if (IsDisabled(Options, Which)) {
    ++LeftOut;
    return;
  }
  ++Total;
  const auto Index = static_cast<std::size_t>(Which);
  if (!IsError(Which))
    ++WarningsLeft;
  if (IsError(Which) || (OfKind[Index] < ShownOfAKind && Room > 0)) {
    Room -= IsError(Which) ? 0 : 1;
    ++OfKind[Index];
    ++ShownCount;
    Kept.push_back(std::move(Item));
    return;
  }
  Limited = Limited || OfKind[Index] < ShownOfAKind;
  Hidden &Left = HiddenOfKind[Index];
  if (Left.Count++ == 0) {
    Left.Order = Total;
    Left.First = Item.At;
  }
}

std::string TextReport::Prefix(const Place &At) const {
  if (At.Line == 0)
    return "";
  return Paint{Options.Color}.Bold(Name + ":" + std::to_string(At.Line) + ":" +
                                   std::to_string(At.Column) + ": ");
}

// The line of the file around a place, cut to Width columns around it, with a caret under the
// place and tildes under the rest of what it spans.
std::string TextReport::SourceLine(const Place &At) const {
  if (At.Window < 0 || At.Offset == NoPlace)
    return "";
  const Excerpt &Window = Excerpts[static_cast<std::size_t>(At.Window)];
  if (At.Offset < Window.Start || At.Offset > Window.Start + Window.Bytes.size())
    return "";
  const std::size_t Width = Options.Width;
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
    if (Index < Line.SpanEnd && Piece.Columns > 0)
      Marks += std::string(1, Mark) + std::string(Piece.Columns - 1, Mark == '^' ? '~' : Mark);
  }
  if (Index < Line.Pieces.size() || Window.CutRight)
    Text += "...";
  if (Line.Place >= Line.Pieces.size())
    Marks += "^";
  const std::string Number = std::to_string(At.Line);
  return " " + Number + " | " + Text + "\n " + std::string(Number.size(), ' ') + " | " +
         Paint{Options.Color}.Bold(Marks) + "\n";
}

void TextReport::Shown(const Diagnostic &Item) {
  const Paint Colors{Options.Color};
  const std::string Severity =
      IsError(Item.Which) ? Colors.Error("error: ") : Colors.Warning("warning: ");
  std::string Text = Prefix(Item.At) + Severity + Said(Item.Says) + " [" + KindName(Item.Which) +
                     "]\n" + SourceLine(Item.At);
  for (const Note &Also : Item.Notes)
    Text += Prefix(Also.At) + Colors.Note("note: ") + Said(Also.Says) + "\n" + SourceLine(Also.At);
  if (Item.Help)
    Text += Colors.Help("help: ") + Said(*Item.Help) + "\n";
  Out.Write(Text);
}

// What was not shown, kind by kind in the order of the first each leaves out, each count with
// that place; the counts and what is shown add up to every diagnostic -Wno-KIND left in.
void TextReport::Counted() {
  const Paint Colors{Options.Color};
  std::vector<std::pair<std::size_t, std::size_t>> ByPlace; // order, kind
  for (std::size_t Index = 0; Index < HiddenOfKind.size(); ++Index)
    if (HiddenOfKind[Index].Count > 0)
      ByPlace.emplace_back(HiddenOfKind[Index].Order, Index);
  std::sort(ByPlace.begin(), ByPlace.end());
  for (const auto &[Order, Index] : ByPlace) {
    const Hidden &Left = HiddenOfKind[Index];
    Out.Write(Prefix(Left.First) + Colors.Note("note: ") + std::to_string(Left.Count) + " more [" +
              KindName(static_cast<Kind>(Index)) + "] " +
              (Left.Count == 1 ? "warning not shown, this one\n"
                               : "warnings not shown, the first of them here\n"));
  }
  if (Limited)
    Out.Write(Colors.Note("note: ") + std::to_string(ShownCount) + " of " + std::to_string(Total) +
              " diagnostics shown (--max-diagnostics=" + std::to_string(Options.MaxDiagnostics) +
              ")\n");
  if (LeftOut > 0)
    Out.Write(Colors.Note("note: ") + std::to_string(LeftOut) +
              (LeftOut == 1 ? " warning" : " warnings") + " left out with -Wno-KIND\n");
}

void TextReport::End() {
  const Paint Colors{Options.Color};
  const Message Headline =
      Decided->Stops ? Decided->Headline : ResultHeadline(*Decided, WarningsLeft);
  Out.Write(Colors.Bold(Said(Headline)) + "\n");
  for (const Diagnostic &Item : Kept)
    Shown(Item);
  Counted();
  for (const Message &Also : Decided->FileNotes)
    Out.Write(Colors.Note("note: ") + Said(Also) + "\n");
  Out.Write(Said(Decided->AreaLine) + "\n");
}
