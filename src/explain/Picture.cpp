// The picture: rectangles and their union drawn on the grid of distinct coordinates, each
// distinct value one step, so that a rectangle one unit wide shows beside one of two billion.
// Such a picture is not to scale, so it says so in words beside a legend; and every piece of
// text in it is placed from an estimate of the room it takes, so that no two meet and none
// runs off the edge, whatever the coordinates.
//
// Everything is laid out first and written after, through XmlWriter, which escapes each value
// once on its way into the document; until then the file name stays the bytes it was given.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "explain/Escape.h"
#include "explain/Render.h"
#include "explain/XmlWriter.h"

namespace {

constexpr double PlotSize = 800;
constexpr double LargestStep = 40;
constexpr double Margin = 12;
// Wide enough for the legend to read as sentences beside a small plot.
constexpr double MinimumWidth = 560;
constexpr double LabelSize = 12, NameSize = 14, HeadingSize = 14, CaptionSize = 12;
// The room a line of text is taken to need, in ems: no character a coordinate is written in
// (digits, the minus sign) is wider than Advance in the common sans-serif faces, and the line
// reaches Ascent above its baseline and Descent below. Tests hold the picture to these too.
constexpr double Advance = 0.7, Ascent = 0.9, Descent = 0.3;
constexpr double LabelGap = 4, TickLength = 5, TickGap = 3, LineGap = 4;
// Grid lines mark each distinct value while they stand at least this far apart.
constexpr double GridLineSpacing = 4;
// More outlines than this cover the plot in red and none can be told apart. Above it only
// every k-th rectangle in file order is outlined, OutlinesSampled or fewer in all: enough to
// show what the file's rectangles are like, few enough to follow each one.
constexpr std::size_t OutlineLimit = 100;
constexpr std::size_t OutlinesSampled = 25;
constexpr double SwatchWidth = 16, DotRadius = 2.5;

enum class Anchor { Start, Middle, End };

// A line of text. Content is raw bytes, a file name's among them: escaped only as it is
// written, and measured as it will show.
struct Text {
  const char *Class;
  std::string Content;
  double X, Y, Size;
  Anchor Align = Anchor::Start;
  bool Turned = false; // a quarter turn anticlockwise about (X, Y): read from below
};

struct Box {
  double Left, Top, Right, Bottom;
};

// The characters Content shows as: ForXml shows just what ForText writes. A character outside
// ASCII is given the room of as many characters as it has bytes, generous for an accented
// letter and about right for a wide ideograph.
std::size_t ShownLength(std::string_view Content) { return ForText(Content).size(); }

double TextLength(std::string_view Content, double Size) {
  return Advance * Size * static_cast<double>(ShownLength(Content));
}

Box BoxOf(const Text &Line) {
  double Length = TextLength(Line.Content, Line.Size);
  double Before = Line.Align == Anchor::Start    ? 0
                  : Line.Align == Anchor::Middle ? Length / 2
                                                 : Length;
  if (!Line.Turned)
    return {Line.X - Before, Line.Y - Ascent * Line.Size, Line.X - Before + Length,
            Line.Y + Descent * Line.Size};
  // Turned, the text runs up the page from its start and its glyphs stand left of the baseline.
  return {Line.X - Ascent * Line.Size, Line.Y + Before - Length, Line.X + Descent * Line.Size,
          Line.Y + Before};
}

void WriteText(XmlWriter &Out, const Text &Line) {
  static const char *const Anchors[] = {"start", "middle", "end"};
  Out.Open("text");
  Out.Attribute("class", Line.Class);
  Out.Attribute("x", Line.X);
  Out.Attribute("y", Line.Y);
  Out.Attribute("font-size", Line.Size);
  Out.Attribute("text-anchor", Anchors[static_cast<int>(Line.Align)]);
  if (Line.Turned)
    Out.Attribute("transform", "rotate(-90 " + XmlWriter::Number(Line.X) + " " +
                                   XmlWriter::Number(Line.Y) + ")");
  Out.Text(Line.Content);
  Out.Close();
}

// Words into lines no longer than Width; a word longer than that has a line of its own.
std::vector<std::string> Wrap(const std::string &Words, double Size, double Width) {
  std::vector<std::string> Lines;
  std::string Line;
  std::size_t At = 0;
  while (At < Words.size()) {
    std::size_t End = Words.find(' ', At);
    if (End == std::string::npos)
      End = Words.size();
    std::string Word = Words.substr(At, End - At);
    At = End + 1;
    if (Line.empty())
      Line = Word;
    else if (Advance * Size * static_cast<double>(ShownLength(Line) + 1 + ShownLength(Word)) <=
             Width) {
      Line += ' ';
      Line += Word;
    } else {
      Lines.push_back(Line);
      Line = Word;
    }
  }
  if (!Line.empty())
    Lines.push_back(Line);
  return Lines;
}

// Content cut in the middle to fit Width, so that both ends of a long file name still show.
// The cut falls between the pieces ForText shows, never inside a character or an escape.
std::string Shortened(std::string_view Content, double Size, double Width) {
  auto Fits = static_cast<std::size_t>(Width / (Advance * Size));
  if (ShownLength(Content) <= Fits)
    return std::string(Content);
  if (Fits < 5)
    return "...";
  const std::size_t HeadRoom = (Fits - 3) / 2, TailRoom = Fits - 3 - HeadRoom;
  const std::vector<ShownPiece> Pieces = ForTextPieces(Content);
  // Measured on the piece's own bytes, since a tab is one blank among the pieces but \x09 here.
  std::size_t Head = 0, Used = 0;
  for (const ShownPiece &Piece : Pieces) {
    Used += ShownLength(Content.substr(Head, Piece.Bytes));
    if (Used > HeadRoom)
      break;
    Head += Piece.Bytes;
  }
  std::size_t Tail = Content.size();
  Used = 0;
  for (auto Piece = Pieces.rbegin(); Piece != Pieces.rend(); ++Piece) {
    Used += ShownLength(Content.substr(Tail - Piece->Bytes, Piece->Bytes));
    if (Used > TailRoom)
      break;
    Tail -= Piece->Bytes;
  }
  return std::string(Content.substr(0, Head)) + "..." + std::string(Content.substr(Tail));
}

struct Grid {
  std::vector<std::int32_t> Values;
  double Step = 0;

  // The distinct values, ascending.
  explicit Grid(const std::vector<std::int32_t> &Distinct) : Values(Distinct) {
    if (Values.size() > 1)
      Step = std::min(LargestStep, PlotSize / static_cast<double>(Values.size() - 1));
  }
  std::size_t IndexOf(std::int32_t Value) const {
    return static_cast<std::size_t>(std::lower_bound(Values.begin(), Values.end(), Value) -
                                    Values.begin());
  }
  double Length() const {
    return Values.size() > 1 ? Step * static_cast<double>(Values.size() - 1) : 0;
  }
  std::size_t Cells() const { return Values.empty() ? 0 : Values.size() - 1; }
};

// A rectangle in grid cells, from its lower left corner to its upper right.
using Span = RegionPiece;

class Drawing {
public:
  Drawing(const Grid &OnX, const Grid &OnY, double PlotLeft, double PlotTop)
      : X(OnX), Y(OnY), Left(PlotLeft), Top(PlotTop) {}

  double PixelX(std::size_t Index) const { return Left + static_cast<double>(Index) * X.Step; }
  double PixelY(std::size_t Index) const {
    return Top + Y.Length() - static_cast<double>(Index) * Y.Step;
  }
  // A rect over the cells, left open for a title.
  void OpenBox(XmlWriter &Out, const char *Class, const Span &Cells) const {
    Out.Open("rect");
    Out.Attribute("class", Class);
    Out.Attribute("x", PixelX(Cells.XLow));
    Out.Attribute("y", PixelY(Cells.YHigh));
    Out.Attribute("width", PixelX(Cells.XHigh) - PixelX(Cells.XLow));
    Out.Attribute("height", PixelY(Cells.YLow) - PixelY(Cells.YHigh));
  }

private:
  const Grid &X;
  const Grid &Y;
  double Left, Top;
};

// A line, left open for a title.
void OpenLine(XmlWriter &Out, const char *Class, double X1, double Y1, double X2, double Y2) {
  Out.Open("line");
  Out.Attribute("class", Class);
  Out.Attribute("x1", X1);
  Out.Attribute("y1", Y1);
  Out.Attribute("x2", X2);
  Out.Attribute("y2", Y2);
}

// The dot that stands for a rectangle of zero width and height, left open for a title.
void OpenDot(XmlWriter &Out, double X, double Y) {
  Out.Open("circle");
  Out.Attribute("class", "zero");
  Out.Attribute("cx", X);
  Out.Attribute("cy", Y);
  Out.Attribute("r", DotRadius);
}

// Which values along an axis get a label: the first and the last, and between them each one
// whose label keeps clear of the one labelled before it and of the last. Labels are given in
// the order of the values; Along picks the side of a box that runs along the axis.
std::vector<Text> Labelled(const std::vector<Text> &Labels, bool AlongX) {
  auto Extent = [AlongX](const Text &Label) {
    Box Room = BoxOf(Label);
    return AlongX ? std::pair{Room.Left, Room.Right} : std::pair{Room.Top, Room.Bottom};
  };
  auto Apart = [](std::pair<double, double> A, std::pair<double, double> B) {
    return A.second + LabelGap <= B.first || B.second + LabelGap <= A.first;
  };
  std::vector<Text> Chosen;
  if (Labels.empty())
    return Chosen;
  Chosen.push_back(Labels.front());
  if (Labels.size() == 1)
    return Chosen;
  auto Last = Extent(Labels.back());
  for (std::size_t Index = 1; Index + 1 < Labels.size(); ++Index) {
    auto Here = Extent(Labels[Index]);
    if (Apart(Here, Extent(Chosen.back())) && Apart(Here, Last))
      Chosen.push_back(Labels[Index]);
  }
  if (Apart(Last, Extent(Chosen.back())))
    Chosen.push_back(Labels.back());
  return Chosen;
}

std::string Ordinal(std::size_t Value) {
  std::size_t Tens = Value % 100, Units = Value % 10;
  const char *Suffix = Tens >= 11 && Tens <= 13 ? "th"
                       : Units == 1             ? "st"
                       : Units == 2             ? "nd"
                       : Units == 3             ? "rd"
                                                : "th";
  return std::to_string(Value) + Suffix;
}

bool IsEmpty(const ReadRectangle &Each) { return Each.X1 == Each.X2 || Each.Y1 == Each.Y2; }

std::string Corners(const ReadRectangle &Each) {
  return std::to_string(Each.X1) + " " + std::to_string(Each.Y1) + " " + std::to_string(Each.X2) +
         " " + std::to_string(Each.Y2);
}

// The legend's entries: a swatch (or none) and its words, one after another.
enum class Swatch { None, Covered, Outline, Empty };
using Entry = std::pair<Swatch, std::string>;

// Where everything goes, worked out in full before the picture is written: its height depends
// on the legend, and the legend on how the region came out.
struct Layout {
  Layout(Grid OnX, Grid OnY) : X(std::move(OnX)), Y(std::move(OnY)) {}

  Grid X, Y;
  double Top = 0, Left = 0, AxisY = 0, PlotRight = 0, LabelsBottom = 0, Width = 0, Height = 0;
  std::vector<Text> XLabels, YLabels, Captions;
  bool XTurned = false;
  std::vector<std::pair<Swatch, double>> Swatches; // each with the middle of its line of words
};

Layout GridOf(const CoveredRegion &Region) {
  Layout Laid{Grid(Region.Xs), Grid(Region.Ys)};
  Laid.Top =
      Margin + (Ascent + Descent) * HeadingSize + 2 * LineGap + (Ascent + Descent) / 2 * LabelSize;
  return Laid;
}

// The labels are laid out with the plot's left edge at 0, and moved once the widest y label
// and the first x label have said how much room the left side needs (PlaceAxes).
void LabelAxes(Layout &Laid) {
  const Grid &X = Laid.X, &Y = Laid.Y;
  Drawing Draft(X, Y, 0, Laid.Top);
  Laid.AxisY = Draft.PixelY(0);
  std::vector<Text> Candidates;
  for (std::size_t Index = 0; Index < Y.Values.size(); ++Index)
    Candidates.push_back({"y-value", std::to_string(Y.Values[Index]), -(TickLength + TickGap),
                          Draft.PixelY(Index) + (Ascent - Descent) / 2 * LabelSize, LabelSize,
                          Anchor::End});
  Laid.YLabels = Labelled(Candidates, false);

  // Across the x axis when every value gets a label that way, which reads best; otherwise
  // turned, where each label takes only a line's height along the axis.
  Candidates.clear();
  for (std::size_t Index = 0; Index < X.Values.size(); ++Index)
    Candidates.push_back({"x-value", std::to_string(X.Values[Index]), Draft.PixelX(Index),
                          Laid.AxisY + TickLength + TickGap + Ascent * LabelSize, LabelSize,
                          Anchor::Middle});
  Laid.XLabels = Labelled(Candidates, true);
  Laid.XTurned = Laid.XLabels.size() < Candidates.size();
  if (Laid.XTurned) {
    for (Text &Label : Candidates) {
      Label.X += (Ascent - Descent) / 2 * LabelSize;
      Label.Y = Laid.AxisY + TickLength + TickGap;
      Label.Align = Anchor::End;
      Label.Turned = true;
    }
    Laid.XLabels = Labelled(Candidates, true);
  }
}

// Room on the left for the axis name, the widest y label and its tick, and for whatever of the
// first x label reaches left of the plot; then the picture's width.
void PlaceAxes(Layout &Laid) {
  double Left = Margin + TextLength("y", NameSize) + 2 * LabelGap;
  double WidestY = 0;
  for (const Text &Label : Laid.YLabels)
    WidestY = std::max(WidestY, TextLength(Label.Content, Label.Size));
  Left += WidestY + TickLength + TickGap;
  double RightMost = 0;
  Laid.LabelsBottom = Laid.AxisY + TickLength;
  for (const Text &Label : Laid.XLabels) {
    Box Room = BoxOf(Label);
    Left = std::max(Left, Margin - Room.Left);
    RightMost = std::max(RightMost, Room.Right);
    Laid.LabelsBottom = std::max(Laid.LabelsBottom, Room.Bottom);
  }
  for (std::vector<Text> *Labels : {&Laid.YLabels, &Laid.XLabels})
    for (Text &Label : *Labels)
      Label.X += Left;
  Laid.Left = Left;
  Laid.PlotRight = Drawing(Laid.X, Laid.Y, Left, Laid.Top).PixelX(Laid.X.Cells());
  Laid.Width = std::max({MinimumWidth, Left + RightMost + Margin, Laid.PlotRight + Margin});
}

// The heading, the file name cut to leave room for what follows it, and the axes' names.
void HeadAndNameAxes(Layout &Laid, const std::string &FileName, std::size_t Count, bool Stops) {
  std::string Summary = ": " + std::to_string(Count) + (Count == 1 ? " rectangle" : " rectangles") +
                        (Stops ? " read before the job stops" : "");
  double NameRoom = Laid.Width - 2 * Margin - TextLength(Summary, HeadingSize);
  Laid.Captions.push_back({"heading", Shortened(FileName, HeadingSize, NameRoom) + Summary, Margin,
                           Margin + Ascent * HeadingSize, HeadingSize});
  if (Count == 0)
    return;
  Laid.Captions.push_back({"name", "x", Laid.Left + Laid.X.Length() / 2,
                           Laid.LabelsBottom + 2 * LineGap + Ascent * NameSize, NameSize,
                           Anchor::Middle});
  Laid.Captions.push_back({"name", "y", Margin,
                           Laid.Top + Laid.Y.Length() / 2 + (Ascent - Descent) / 2 * NameSize,
                           NameSize});
}

// Which rectangles are outlined: every Every-th in file order, Shown in all.
struct OutlineSample {
  std::size_t Every = 1, Shown = 0;
  bool AnyEmpty = false; // among those shown
};

OutlineSample SampleOutlines(const std::vector<ReadRectangle> &Rectangles) {
  OutlineSample Sample;
  if (Rectangles.size() > OutlineLimit)
    Sample.Every = (Rectangles.size() + OutlinesSampled - 1) / OutlinesSampled;
  Sample.Shown = (Rectangles.size() + Sample.Every - 1) / Sample.Every;
  for (std::size_t Index = 0; Index < Rectangles.size(); Index += Sample.Every)
    Sample.AnyEmpty = Sample.AnyEmpty || IsEmpty(Rectangles[Index]);
  return Sample;
}

std::string CoveringWords(std::uint64_t ExactArea, const CoveredRegion &Covered) {
  std::string Words = "The covered region, " + std::to_string(ExactArea) + " square units in all.";
  if (Covered.Sampled)
    Words += " The grid has more than " + std::to_string(ExactCellLimit) +
             " cells, so the region is drawn from a sample of " + std::to_string(SampledSide) +
             " columns and rows.";
  if (Covered.CutShort)
    Words += " It is cut short after " + std::to_string(RegionShapeLimit) + " pieces.";
  return Words;
}

std::string OutlineWords(std::size_t Count, const OutlineSample &Sample) {
  if (Sample.Shown == Count)
    return "A rectangle, by its outline.";
  return std::to_string(Count) + " rectangles: outlines of " + std::to_string(Sample.Shown) +
         " of them shown, every " + Ordinal(Sample.Every) +
         " in file order; outlines are thinned out above " + std::to_string(OutlineLimit) +
         " rectangles, where they would hide each other.";
}

std::vector<Entry> LegendEntries(const Outcome &Decided, std::size_t Count,
                                 const CoveredRegion &Covered, const OutlineSample &Sample,
                                 bool EveryValueLabelled) {
  if (Count == 0)
    return {{Swatch::None, Decided.Stops ? "Nothing to draw: the job would stop before it "
                                           "reads a rectangle."
                                         : "Nothing to draw: the job reads no rectangles, and "
                                           "the area it computes is 0."}};
  std::vector<Entry> Entries;
  if (Decided.Stops)
    Entries.push_back({Swatch::None, "No covered region: the job would stop before it "
                                     "computes an area."});
  else
    Entries.push_back({Swatch::Covered, CoveringWords(Decided.ExactArea, Covered)});
  Entries.push_back({Swatch::Outline, OutlineWords(Count, Sample)});
  if (Sample.AnyEmpty)
    Entries.push_back({Swatch::Empty, "A rectangle of zero width or height: a line, or a dot "
                                      "when both are zero. It covers nothing."});
  Entries.push_back(
      {Swatch::None, std::string("Each step along an axis is one distinct "
                                 "coordinate of the file, so the axes are not to "
                                 "scale; the labels give the real coordinates") +
                         (EveryValueLabelled ? "." : ", of as many steps as have room for one.")});
  return Entries;
}

// The legend's words wrapped under the plot, each entry's swatch beside its first line; the
// picture ends below the last.
void LayOutLegend(Layout &Laid, const std::vector<Entry> &Entries) {
  const double LineHeight = (Ascent + Descent) * CaptionSize + LineGap;
  double Baseline = Laid.LabelsBottom + 2 * LineGap + (Ascent + Descent) * NameSize + 3 * LineGap +
                    Ascent * CaptionSize;
  for (const auto &[Kind, Said] : Entries) {
    const double Indent = Kind == Swatch::None ? 0 : SwatchWidth + 2 * LineGap;
    if (Kind != Swatch::None)
      Laid.Swatches.push_back({Kind, Baseline - (Ascent - Descent) / 2 * CaptionSize});
    for (const std::string &Line : Wrap(Said, CaptionSize, Laid.Width - 2 * Margin - Indent)) {
      Laid.Captions.push_back({"caption", Line, Margin + Indent, Baseline, CaptionSize});
      Baseline += LineHeight;
    }
    Baseline += LineGap;
  }
  Laid.Height = Baseline - LineHeight - LineGap + Descent * CaptionSize + Margin;
}

// The root element, left open, with the title, the style and the white paper under it all.
void WriteFrame(XmlWriter &Out, const Layout &Laid, const std::string &FileName,
                std::size_t Count) {
  Out.Open("svg");
  Out.Attribute("xmlns", "http://www.w3.org/2000/svg");
  Out.Attribute("width", Laid.Width);
  Out.Attribute("height", Laid.Height);
  Out.Attribute("viewBox",
                "0 0 " + XmlWriter::Number(Laid.Width) + " " + XmlWriter::Number(Laid.Height));
  Out.Open("title");
  Out.Text(FileName + ": " + std::to_string(Count) + (Count == 1 ? " rectangle" : " rectangles") +
           " on the grid of distinct coordinates");
  Out.Close();
  Out.Open("style");
  Out.Text(".cell{fill:#9ecae1;stroke:none}"
           ".grid{stroke:#000;stroke-opacity:0.1}"
           ".rectangle,.outline{fill:none;stroke:#d62728;stroke-width:1.5}"
           ".zero{fill:#6a3d9a;stroke:#6a3d9a;stroke-width:3;stroke-linecap:round}"
           ".axes line{stroke:#333}"
           "text{font-family:'DejaVu Sans',Verdana,sans-serif;fill:#222}"
           ".name{font-style:italic}");
  Out.Close();
  Out.Open("rect");
  Out.Attribute("class", "paper");
  Out.Attribute("x", 0);
  Out.Attribute("y", 0);
  Out.Attribute("width", Laid.Width);
  Out.Attribute("height", Laid.Height);
  Out.Attribute("fill", "#fff");
  Out.Close();
}

void WriteRegion(XmlWriter &Out, const Drawing &Draw, const CoveredRegion &Covered) {
  Out.Open("g");
  Out.Attribute("class", "covered");
  if (Covered.Sampled)
    Out.Attribute("data-sampled", "true");
  Out.Open("title");
  Out.Text(Covered.Sampled ? "the covered region, from a sample of " + std::to_string(SampledSide) +
                                 " columns and rows"
                           : std::string("the covered region"));
  Out.Close();
  for (const Span &Piece : Covered.Pieces) {
    Draw.OpenBox(Out, "cell", Piece);
    Out.Close();
  }
  Out.Close();
}

void WriteAxes(XmlWriter &Out, const Drawing &Draw, const Layout &Laid) {
  const double AxisY = Laid.AxisY, Left = Laid.Left, PlotRight = Laid.PlotRight;
  const double PlotTop = Draw.PixelY(Laid.Y.Cells());
  auto Line = [&Out](const char *Class, double X1, double Y1, double X2, double Y2) {
    OpenLine(Out, Class, X1, Y1, X2, Y2);
    Out.Close();
  };
  Out.Open("g");
  Out.Attribute("class", "axes");
  if (Laid.X.Step >= GridLineSpacing)
    for (std::size_t Index = 1; Index < Laid.X.Values.size(); ++Index)
      Line("grid", Draw.PixelX(Index), AxisY, Draw.PixelX(Index), PlotTop);
  if (Laid.Y.Step >= GridLineSpacing)
    for (std::size_t Index = 1; Index < Laid.Y.Values.size(); ++Index)
      Line("grid", Left, Draw.PixelY(Index), PlotRight, Draw.PixelY(Index));
  Line("axis", Left, AxisY, PlotRight, AxisY);
  Line("axis", Left, AxisY, Left, PlotTop);
  for (const Text &Label : Laid.XLabels) {
    double At = Label.X - (Laid.XTurned ? (Ascent - Descent) / 2 * LabelSize : 0);
    Line("tick", At, AxisY, At, AxisY + TickLength);
    WriteText(Out, Label);
  }
  for (const Text &Label : Laid.YLabels) {
    double At = Label.Y - (Ascent - Descent) / 2 * LabelSize;
    Line("tick", Left - TickLength, At, Left, At);
    WriteText(Out, Label);
  }
  Out.Close();
}

// One rectangle: its outline, or the line or dot it is when it covers nothing, with a title
// that gives its place in the file and its corners.
void WriteOutline(XmlWriter &Out, const Drawing &Draw, const Layout &Laid,
                  const ReadRectangle &Each, std::size_t Index) {
  const Span Cells{
      Laid.X.IndexOf(std::min(Each.X1, Each.X2)), Laid.X.IndexOf(std::max(Each.X1, Each.X2)),
      Laid.Y.IndexOf(std::min(Each.Y1, Each.Y2)), Laid.Y.IndexOf(std::max(Each.Y1, Each.Y2))};
  std::string Title = "rectangle " + std::to_string(Index + 1) + ": " + Corners(Each);
  if (!IsEmpty(Each)) {
    Draw.OpenBox(Out, "rectangle", Cells);
  } else if (Cells.XLow == Cells.XHigh && Cells.YLow == Cells.YHigh) {
    OpenDot(Out, Draw.PixelX(Cells.XLow), Draw.PixelY(Cells.YLow));
    Title += ", zero width and height";
  } else {
    OpenLine(Out, "zero", Draw.PixelX(Cells.XLow), Draw.PixelY(Cells.YLow),
             Draw.PixelX(Cells.XHigh), Draw.PixelY(Cells.YHigh));
    Title += Cells.XLow == Cells.XHigh ? ", zero width" : ", zero height";
  }
  Out.Open("title");
  Out.Text(Title);
  Out.Close();
  Out.Close();
}

// Outlines first and the rectangles that cover nothing over them, so that a line on an
// outline's edge still shows.
void WriteOutlines(XmlWriter &Out, const Drawing &Draw, const Layout &Laid,
                   const std::vector<ReadRectangle> &Rectangles, const OutlineSample &Sample) {
  Out.Open("g");
  Out.Attribute("class", "rectangles");
  Out.Attribute("data-shown", Sample.Shown);
  Out.Attribute("data-count", Rectangles.size());
  for (bool Empties : {false, true})
    for (std::size_t Index = 0; Index < Rectangles.size(); Index += Sample.Every)
      if (IsEmpty(Rectangles[Index]) == Empties)
        WriteOutline(Out, Draw, Laid, Rectangles[Index], Index);
  Out.Close();
}

void WriteSwatch(XmlWriter &Out, Swatch Kind, double Middle) {
  if (Kind == Swatch::Covered || Kind == Swatch::Outline) {
    // The outline's stroke is drawn inside the room a filled swatch takes.
    const double Inset = Kind == Swatch::Covered ? 0 : 1;
    Out.Open("rect");
    Out.Attribute("class", Kind == Swatch::Covered ? "cell" : "outline");
    Out.Attribute("x", Margin + Inset);
    Out.Attribute("y", Middle - 6 + Inset);
    Out.Attribute("width", SwatchWidth - 2 * Inset);
    Out.Attribute("height", 12 - 2 * Inset);
    Out.Close();
  } else if (Kind == Swatch::Empty) {
    OpenLine(Out, "zero", Margin + 1.5, Middle, Margin + 7.5, Middle);
    Out.Close();
    OpenDot(Out, Margin + SwatchWidth - DotRadius, Middle);
    Out.Close();
  }
}

void WriteLegend(XmlWriter &Out, const Layout &Laid) {
  Out.Open("g");
  Out.Attribute("class", "legend");
  for (const auto &[Kind, Middle] : Laid.Swatches)
    WriteSwatch(Out, Kind, Middle);
  for (const Text &Line : Laid.Captions)
    WriteText(Out, Line);
  Out.Close();
}

} // namespace

void WritePicture(ReportSink &Sink, const std::string &FileName, const Outcome &Decided,
                  const std::vector<ReadRectangle> &Rectangles, const CoveredRegion &Covered) {
  Layout Laid = GridOf(Covered);
  LabelAxes(Laid);
  PlaceAxes(Laid);
  HeadAndNameAxes(Laid, FileName, Rectangles.size(), Decided.Stops);
  const OutlineSample Sample = SampleOutlines(Rectangles);
  const bool EveryValueLabelled =
      Laid.XLabels.size() == Laid.X.Values.size() && Laid.YLabels.size() == Laid.Y.Values.size();
  LayOutLegend(Laid,
               LegendEntries(Decided, Rectangles.size(), Covered, Sample, EveryValueLabelled));

  const Drawing Draw(Laid.X, Laid.Y, Laid.Left, Laid.Top);
  XmlWriter Out(&Sink);
  WriteFrame(Out, Laid, FileName, Rectangles.size());
  if (!Decided.Stops)
    WriteRegion(Out, Draw, Covered);
  WriteAxes(Out, Draw, Laid);
  WriteOutlines(Out, Draw, Laid, Rectangles, Sample);
  WriteLegend(Out, Laid);
  Out.Close();
  Out.Finish();
}
