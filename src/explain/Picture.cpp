// The picture: rectangles and their union drawn on the grid of distinct coordinates, each
// distinct value one step, so that a rectangle one unit wide shows beside one of two billion.
// Such a picture is not to scale, so it says so in words beside a legend; and every piece of
// text in it is placed from an estimate of the room it takes, so that no two meet and none
// runs off the edge, whatever the coordinates.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "explain/Explain.h"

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
// Above this many elementary cells the union is drawn from a sample of the columns and rows.
constexpr std::size_t ExactCellLimit = std::size_t{4} << 20;
constexpr std::size_t SampledSide = 2000;
constexpr std::size_t RegionShapeLimit = 200000;
// More outlines than this cover the plot in red and none can be told apart. Above it only
// every k-th rectangle in file order is outlined, OutlinesSampled or fewer in all: enough to
// show what the file's rectangles are like, few enough to follow each one.
constexpr std::size_t OutlineLimit = 100;
constexpr std::size_t OutlinesSampled = 25;

std::string XmlText(const std::string &Text) {
  std::string Out;
  for (unsigned char Byte : Text) {
    if (Byte == '&')
      Out += "&amp;";
    else if (Byte == '<')
      Out += "&lt;";
    else if (Byte == '>')
      Out += "&gt;";
    else if (Byte == '"')
      Out += "&quot;";
    else if (Byte >= 32 && Byte < 127)
      Out += static_cast<char>(Byte);
    else if (Byte >= 160)
      Out += "&#" + std::to_string(Byte) + ";"; // as Latin-1
    else
      Out += '?'; // no character reference can stand for a control byte in XML 1.0
  }
  return Out;
}

std::string Number(double Value) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.2f", Value);
  return Text;
}

enum class Anchor { Start, Middle, End };

// A line of text; each byte of Content shows as one character (see XmlText).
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

double TextLength(const std::string &Content, double Size) {
  return Advance * Size * static_cast<double>(Content.size());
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

std::string Svg(const Text &Line) {
  static const char *const Anchors[] = {"start", "middle", "end"};
  std::string Out = std::string("<text class=\"") + Line.Class + "\" x=\"" + Number(Line.X) +
                    "\" y=\"" + Number(Line.Y) + "\" font-size=\"" + Number(Line.Size) +
                    "\" text-anchor=\"" + Anchors[static_cast<int>(Line.Align)] + "\"";
  if (Line.Turned)
    Out += " transform=\"rotate(-90 " + Number(Line.X) + " " + Number(Line.Y) + ")\"";
  return Out + ">" + XmlText(Line.Content) + "</text>\n";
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
    else if (Advance * Size * static_cast<double>(Line.size() + 1 + Word.size()) <= Width) {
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

// Text cut in the middle to fit Width, so that both ends of a long file name still show.
std::string Shortened(const std::string &Content, double Size, double Width) {
  auto Fits = static_cast<std::size_t>(Width / (Advance * Size));
  if (Content.size() <= Fits)
    return Content;
  if (Fits < 5)
    return "...";
  std::size_t Head = (Fits - 3) / 2, Tail = Fits - 3 - Head;
  return Content.substr(0, Head) + "..." + Content.substr(Content.size() - Tail);
}

struct Grid {
  std::vector<std::int32_t> Values;
  double Step = 0;

  explicit Grid(std::vector<std::int32_t> All) {
    std::sort(All.begin(), All.end());
    All.erase(std::unique(All.begin(), All.end()), All.end());
    Values = std::move(All);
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

struct Span {
  std::size_t XLow, XHigh, YLow, YHigh;
};

class Drawing {
public:
  Drawing(const Grid &OnX, const Grid &OnY, double PlotLeft, double PlotTop)
      : X(OnX), Y(OnY), Left(PlotLeft), Top(PlotTop) {}

  double PixelX(std::size_t Index) const { return Left + static_cast<double>(Index) * X.Step; }
  double PixelY(std::size_t Index) const {
    return Top + Y.Length() - static_cast<double>(Index) * Y.Step;
  }
  std::string Box(const char *Class, std::size_t XLow, std::size_t XHigh, std::size_t YLow,
                  std::size_t YHigh) const {
    return std::string("<rect class=\"") + Class + "\" x=\"" + Number(PixelX(XLow)) + "\" y=\"" +
           Number(PixelY(YHigh)) + "\" width=\"" + Number(PixelX(XHigh) - PixelX(XLow)) +
           "\" height=\"" + Number(PixelY(YLow) - PixelY(YHigh)) + "\"";
  }
  std::string Line(const char *Class, double X1, double Y1, double X2, double Y2) const {
    return std::string("<line class=\"") + Class + "\" x1=\"" + Number(X1) + "\" y1=\"" +
           Number(Y1) + "\" x2=\"" + Number(X2) + "\" y2=\"" + Number(Y2) + "\"";
  }

private:
  const Grid &X;
  const Grid &Y;
  double Left, Top;
};

struct RegionDrawn {
  std::string Svg;
  bool Sampled = false;
  bool CutShort = false;
};

// The union, column band by column band: the covered cells of a band merged into runs, and
// neighbouring bands with the same runs merged into one shape.
RegionDrawn Region(const Drawing &Draw, const Grid &X, const Grid &Y,
                   const std::vector<Span> &Spans) {
  RegionDrawn Drawn;
  std::size_t Columns = X.Cells(), Rows = Y.Cells();
  Drawn.Sampled = Columns * Rows > ExactCellLimit;
  std::size_t StepX = Drawn.Sampled ? (Columns + SampledSide - 1) / SampledSide : 1;
  std::size_t StepY = Drawn.Sampled ? (Rows + SampledSide - 1) / SampledSide : 1;
  std::string &Out = Drawn.Svg;
  Out = "<g class=\"covered\"";
  Out += Drawn.Sampled ? " data-sampled=\"true\"><title>the covered region, from a sample of " +
                             std::to_string(SampledSide) + " columns and rows</title>\n"
                       : "><title>the covered region</title>\n";

  std::vector<const Span *> Starting(Spans.size()), Ending(Spans.size());
  for (std::size_t Index = 0; Index < Spans.size(); ++Index)
    Starting[Index] = Ending[Index] = &Spans[Index];
  std::sort(Starting.begin(), Starting.end(),
            [](const Span *A, const Span *B) { return A->XLow < B->XLow; });
  std::sort(Ending.begin(), Ending.end(),
            [](const Span *A, const Span *B) { return A->XHigh < B->XHigh; });
  std::vector<std::int32_t> Depth(Rows, 0);
  std::size_t NextStart = 0, NextEnd = 0, Shapes = 0;
  std::vector<std::pair<std::size_t, std::size_t>> Runs, Pending;
  std::size_t PendingFrom = 0;
  auto Flush = [&](std::size_t Until) {
    for (const auto &Run : Pending) {
      if (++Shapes > RegionShapeLimit)
        return;
      Out += Draw.Box("cell", PendingFrom, Until, Run.first, Run.second) + "/>\n";
    }
  };
  for (std::size_t Column = 0; Column < Columns; ++Column) {
    for (; NextStart < Starting.size() && Starting[NextStart]->XLow == Column; ++NextStart)
      for (std::size_t Row = Starting[NextStart]->YLow; Row < Starting[NextStart]->YHigh; ++Row)
        ++Depth[Row];
    for (; NextEnd < Ending.size() && Ending[NextEnd]->XHigh == Column; ++NextEnd)
      for (std::size_t Row = Ending[NextEnd]->YLow; Row < Ending[NextEnd]->YHigh; ++Row)
        --Depth[Row];
    if (Column % StepX != 0)
      continue;
    Runs.clear();
    for (std::size_t Row = 0; Row < Rows; Row += StepY) {
      if (Depth[Row] == 0)
        continue;
      std::size_t High = std::min(Rows, Row + StepY);
      if (!Runs.empty() && Runs.back().second == Row)
        Runs.back().second = High;
      else
        Runs.push_back({Row, High});
    }
    if (Runs != Pending) {
      Flush(Column);
      Pending = Runs;
      PendingFrom = Column;
    }
  }
  Flush(Columns);
  Drawn.CutShort = Shapes > RegionShapeLimit;
  Out += "</g>\n";
  return Drawn;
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

} // namespace

std::string SvgPicture(const std::string &FileName, const Explanation &Explained) {
  const std::vector<ReadRectangle> &Rectangles = Explained.Rectangles;
  std::vector<std::int32_t> Xs, Ys;
  for (const ReadRectangle &Each : Rectangles) {
    Xs.insert(Xs.end(), {Each.X1, Each.X2});
    Ys.insert(Ys.end(), {Each.Y1, Each.Y2});
  }
  Grid X(std::move(Xs)), Y(std::move(Ys));
  double Top =
      Margin + (Ascent + Descent) * HeadingSize + 2 * LineGap + (Ascent + Descent) / 2 * LabelSize;

  // The labels are laid out with the plot's left edge at 0 and moved once the widest y label
  // and the first x label have said how much room the left side needs.
  Drawing Draft(X, Y, 0, Top);
  double AxisY = Draft.PixelY(0);
  std::vector<Text> Candidates;
  for (std::size_t Index = 0; Index < Y.Values.size(); ++Index)
    Candidates.push_back({"y-value", std::to_string(Y.Values[Index]), -(TickLength + TickGap),
                          Draft.PixelY(Index) + (Ascent - Descent) / 2 * LabelSize, LabelSize,
                          Anchor::End});
  std::vector<Text> YLabels = Labelled(Candidates, false);

  // Across the x axis when every value gets a label that way, which reads best; otherwise
  // turned, where each label takes only a line's height along the axis.
  Candidates.clear();
  for (std::size_t Index = 0; Index < X.Values.size(); ++Index)
    Candidates.push_back({"x-value", std::to_string(X.Values[Index]), Draft.PixelX(Index),
                          AxisY + TickLength + TickGap + Ascent * LabelSize, LabelSize,
                          Anchor::Middle});
  std::vector<Text> XLabels = Labelled(Candidates, true);
  bool XTurned = XLabels.size() < Candidates.size();
  if (XTurned) {
    for (Text &Label : Candidates) {
      Label.X += (Ascent - Descent) / 2 * LabelSize;
      Label.Y = AxisY + TickLength + TickGap;
      Label.Align = Anchor::End;
      Label.Turned = true;
    }
    XLabels = Labelled(Candidates, true);
  }

  double NameWidth = TextLength("y", NameSize);
  double Left = Margin + NameWidth + 2 * LabelGap;
  double WidestY = 0;
  for (const Text &Label : YLabels)
    WidestY = std::max(WidestY, TextLength(Label.Content, Label.Size));
  Left += WidestY + TickLength + TickGap;
  double RightMost = 0, LabelsBottom = AxisY + TickLength;
  for (const Text &Label : XLabels) {
    Box Room = BoxOf(Label);
    Left = std::max(Left, Margin - Room.Left);
    RightMost = std::max(RightMost, Room.Right);
    LabelsBottom = std::max(LabelsBottom, Room.Bottom);
  }
  for (std::vector<Text> *Labels : {&YLabels, &XLabels})
    for (Text &Label : *Labels)
      Label.X += Left;
  Drawing Draw(X, Y, Left, Top);
  double PlotRight = Draw.PixelX(X.Cells());
  double Width = std::max({MinimumWidth, Left + RightMost + Margin, PlotRight + Margin});

  std::vector<Text> Captions;
  std::string Summary = ": " + std::to_string(Rectangles.size()) +
                        (Rectangles.size() == 1 ? " rectangle" : " rectangles") +
                        (Explained.Stops ? " read before the job stops" : "");
  Captions.push_back(
      {"heading",
       Shortened(FileName, HeadingSize, Width - 2 * Margin - TextLength(Summary, HeadingSize)) +
           Summary,
       Margin, Margin + Ascent * HeadingSize, HeadingSize});
  if (!Rectangles.empty()) {
    Captions.push_back({"name", "x", Left + X.Length() / 2,
                        LabelsBottom + 2 * LineGap + Ascent * NameSize, NameSize, Anchor::Middle});
    Captions.push_back(
        {"name", "y", Margin, Top + Y.Length() / 2 + (Ascent - Descent) / 2 * NameSize, NameSize});
  }

  std::vector<Span> Spans;
  for (const ReadRectangle &Each : Rectangles) {
    Span Cells{X.IndexOf(std::min(Each.X1, Each.X2)), X.IndexOf(std::max(Each.X1, Each.X2)),
               Y.IndexOf(std::min(Each.Y1, Each.Y2)), Y.IndexOf(std::max(Each.Y1, Each.Y2))};
    if (Cells.XLow < Cells.XHigh && Cells.YLow < Cells.YHigh)
      Spans.push_back(Cells);
  }
  RegionDrawn Covered;
  if (!Explained.Stops)
    Covered = Region(Draw, X, Y, Spans);

  std::size_t Every = 1;
  if (Rectangles.size() > OutlineLimit)
    Every = (Rectangles.size() + OutlinesSampled - 1) / OutlinesSampled;
  std::size_t Shown = (Rectangles.size() + Every - 1) / Every;
  bool AnyEmptyShown = false;
  for (std::size_t Index = 0; Index < Rectangles.size(); Index += Every)
    AnyEmptyShown = AnyEmptyShown || IsEmpty(Rectangles[Index]);

  // The legend and the caption: a swatch (or none) and its words, one entry after another.
  enum class Swatch { None, Covered, Outline, Empty };
  std::vector<std::pair<Swatch, std::string>> Entries;
  if (Rectangles.empty()) {
    Entries.push_back({Swatch::None, Explained.Stops
                                         ? "Nothing to draw: the job would stop before it "
                                           "reads a rectangle."
                                         : "Nothing to draw: the job reads no rectangles, and "
                                           "the area it computes is 0."});
  } else if (Explained.Stops) {
    Entries.push_back({Swatch::None, "No covered region: the job would stop before it "
                                     "computes an area."});
  }
  if (!Rectangles.empty() && !Explained.Stops) {
    std::string Covering =
        "The covered region, " + std::to_string(Explained.ExactArea) + " square units in all.";
    if (Covered.Sampled)
      Covering += " The grid has more than " + std::to_string(ExactCellLimit) +
                  " cells, so the region is drawn from a sample of " + std::to_string(SampledSide) +
                  " columns and rows.";
    if (Covered.CutShort)
      Covering += " It is cut short after " + std::to_string(RegionShapeLimit) + " pieces.";
    Entries.push_back({Swatch::Covered, Covering});
  }
  if (!Rectangles.empty()) {
    std::string Outlines =
        Shown == Rectangles.size()
            ? "A rectangle, by its outline."
            : std::to_string(Rectangles.size()) + " rectangles: outlines of " +
                  std::to_string(Shown) + " of them shown, every " + Ordinal(Every) +
                  " in file order; outlines are thinned out above " + std::to_string(OutlineLimit) +
                  " rectangles, where they would hide each other.";
    Entries.push_back({Swatch::Outline, Outlines});
    if (AnyEmptyShown)
      Entries.push_back({Swatch::Empty, "A rectangle of zero width or height: a line, or a dot "
                                        "when both are zero. It covers nothing."});
    Entries.push_back(
        {Swatch::None,
         "Each step along an axis is one distinct coordinate of the file, "
         "so the axes are not to scale; the labels give the real coordinates" +
             std::string(XLabels.size() < X.Values.size() || YLabels.size() < Y.Values.size()
                             ? ", of as many steps as have room for one."
                             : ".")});
  }

  double SwatchWidth = 16, LineHeight = (Ascent + Descent) * CaptionSize + LineGap;
  double Baseline = LabelsBottom + 2 * LineGap + (Ascent + Descent) * NameSize + 3 * LineGap +
                    Ascent * CaptionSize;
  std::string Swatches;
  for (const auto &[Kind, Said] : Entries) {
    double Indent = Kind == Swatch::None ? 0 : SwatchWidth + 2 * LineGap;
    double Middle = Baseline - (Ascent - Descent) / 2 * CaptionSize;
    if (Kind == Swatch::Covered)
      Swatches += "<rect class=\"cell\" x=\"" + Number(Margin) + "\" y=\"" + Number(Middle - 6) +
                  "\" width=\"" + Number(SwatchWidth) + "\" height=\"12\"/>\n";
    else if (Kind == Swatch::Outline)
      Swatches += "<rect class=\"outline\" x=\"" + Number(Margin + 1) + "\" y=\"" +
                  Number(Middle - 5) + "\" width=\"" + Number(SwatchWidth - 2) +
                  "\" height=\"10\"/>\n";
    else if (Kind == Swatch::Empty)
      Swatches += Draw.Line("zero", Margin + 1.5, Middle, Margin + 7.5, Middle) +
                  "/>\n<circle class=\"zero\" cx=\"" + Number(Margin + SwatchWidth - 2.5) +
                  "\" cy=\"" + Number(Middle) + "\" r=\"2.5\"/>\n";
    for (const std::string &Line : Wrap(Said, CaptionSize, Width - 2 * Margin - Indent)) {
      Captions.push_back({"caption", Line, Margin + Indent, Baseline, CaptionSize});
      Baseline += LineHeight;
    }
    Baseline += LineGap;
  }
  double Height = Baseline - LineHeight - LineGap + Descent * CaptionSize + Margin;

  std::string Out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  Out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(Width) + "\" height=\"" +
         Number(Height) + "\" viewBox=\"0 0 " + Number(Width) + " " + Number(Height) + "\">\n";
  Out += "<title>" + XmlText(FileName) + ": " + std::to_string(Rectangles.size()) +
         " rectangles on the grid of distinct coordinates</title>\n";
  Out += "<style>.cell{fill:#9ecae1;stroke:none}"
         ".grid{stroke:#000;stroke-opacity:0.1}"
         ".rectangle,.outline{fill:none;stroke:#d62728;stroke-width:1.5}"
         ".zero{fill:#6a3d9a;stroke:#6a3d9a;stroke-width:3;stroke-linecap:round}"
         ".axes line{stroke:#333}"
         "text{font-family:'DejaVu Sans',Verdana,sans-serif;fill:#222}"
         ".name{font-style:italic}</style>\n";
  Out += "<rect class=\"paper\" x=\"0\" y=\"0\" width=\"" + Number(Width) + "\" height=\"" +
         Number(Height) + "\" fill=\"#fff\"/>\n";
  Out += Covered.Svg;

  Out += "<g class=\"axes\">\n";
  double PlotTop = Draw.PixelY(Y.Cells());
  if (X.Step >= GridLineSpacing)
    for (std::size_t Index = 1; Index < X.Values.size(); ++Index)
      Out += Draw.Line("grid", Draw.PixelX(Index), AxisY, Draw.PixelX(Index), PlotTop) + "/>\n";
  if (Y.Step >= GridLineSpacing)
    for (std::size_t Index = 1; Index < Y.Values.size(); ++Index)
      Out += Draw.Line("grid", Left, Draw.PixelY(Index), PlotRight, Draw.PixelY(Index)) + "/>\n";
  Out += Draw.Line("axis", Left, AxisY, PlotRight, AxisY) + "/>\n";
  Out += Draw.Line("axis", Left, AxisY, Left, PlotTop) + "/>\n";
  for (const Text &Label : XLabels) {
    double At = Label.X - (XTurned ? (Ascent - Descent) / 2 * LabelSize : 0);
    Out += Draw.Line("tick", At, AxisY, At, AxisY + TickLength) + "/>\n" + Svg(Label);
  }
  for (const Text &Label : YLabels) {
    double At = Label.Y - (Ascent - Descent) / 2 * LabelSize;
    Out += Draw.Line("tick", Left - TickLength, At, Left, At) + "/>\n" + Svg(Label);
  }
  Out += "</g>\n";

  // Outlines first and the rectangles that cover nothing over them, so that a line on an
  // outline's edge still shows.
  Out += "<g class=\"rectangles\" data-shown=\"" + std::to_string(Shown) + "\" data-count=\"" +
         std::to_string(Rectangles.size()) + "\">\n";
  for (bool Empties : {false, true})
    for (std::size_t Index = 0; Index < Rectangles.size(); Index += Every) {
      const ReadRectangle &Each = Rectangles[Index];
      if (IsEmpty(Each) != Empties)
        continue;
      std::size_t XLow = X.IndexOf(std::min(Each.X1, Each.X2));
      std::size_t XHigh = X.IndexOf(std::max(Each.X1, Each.X2));
      std::size_t YLow = Y.IndexOf(std::min(Each.Y1, Each.Y2));
      std::size_t YHigh = Y.IndexOf(std::max(Each.Y1, Each.Y2));
      std::string Title = "<title>rectangle " + std::to_string(Index + 1) + ": " + Corners(Each);
      if (!Empties)
        Out += Draw.Box("rectangle", XLow, XHigh, YLow, YHigh) + ">" + Title + "</title></rect>\n";
      else if (XLow == XHigh && YLow == YHigh)
        Out += "<circle class=\"zero\" cx=\"" + Number(Draw.PixelX(XLow)) + "\" cy=\"" +
               Number(Draw.PixelY(YLow)) + "\" r=\"2.5\">" + Title +
               ", zero width and height</title></circle>\n";
      else
        Out += Draw.Line("zero", Draw.PixelX(XLow), Draw.PixelY(YLow), Draw.PixelX(XHigh),
                         Draw.PixelY(YHigh)) +
               ">" + Title + (XLow == XHigh ? ", zero width" : ", zero height") +
               "</title></line>\n";
    }
  Out += "</g>\n";

  Out += "<g class=\"legend\">\n" + Swatches;
  for (const Text &Line : Captions)
    Out += Svg(Line);
  Out += "</g>\n</svg>\n";
  return Out;
}
