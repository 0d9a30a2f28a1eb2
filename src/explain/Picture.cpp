// The picture: rectangles and their union drawn on the grid of distinct coordinates, each
// distinct value one step, so that a rectangle one unit wide shows beside one of two billion.
#include <algorithm>
#include <cstdio>

#include "explain/Explain.h"

namespace {

constexpr double PlotSize = 800;
constexpr double LargestStep = 40;
// Room for the labels: the last x value is centred on the right end of its axis.
constexpr double Left = 110, Top = 30, Bottom = 50, Right = 60;
// Above this many elementary cells the union is drawn from a sample of the columns and rows.
constexpr std::size_t ExactCellLimit = std::size_t{4} << 20;
constexpr std::size_t SampledSide = 2000;
constexpr std::size_t RegionShapeLimit = 200000;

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
  Drawing(const Grid &OnX, const Grid &OnY) : X(OnX), Y(OnY) {}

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

private:
  const Grid &X;
  const Grid &Y;
};

// The union, column band by column band: the covered cells of a band merged into runs, and
// neighbouring bands with the same runs merged into one shape.
std::string Region(const Drawing &Draw, const Grid &X, const Grid &Y,
                   const std::vector<Span> &Spans) {
  std::size_t Columns = X.Cells(), Rows = Y.Cells();
  bool Sampled = Columns * Rows > ExactCellLimit;
  std::size_t StepX = Sampled ? (Columns + SampledSide - 1) / SampledSide : 1;
  std::size_t StepY = Sampled ? (Rows + SampledSide - 1) / SampledSide : 1;
  std::string Out = "<g class=\"covered\"";
  Out += Sampled ? " data-sampled=\"true\"><title>the covered region, from a sample of " +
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
  if (Shapes > RegionShapeLimit)
    Out += "<desc>the covered region is cut short: it has more than " +
           std::to_string(RegionShapeLimit) + " pieces</desc>\n";
  return Out + "</g>\n";
}

// A few real coordinates along each axis: the first, the last and some evenly between.
std::string Axes(const Drawing &Draw, const Grid &X, const Grid &Y) {
  std::string Out = "<g class=\"axes\">\n";
  double AxisY = Draw.PixelY(0), LeftEdge = Draw.PixelX(0);
  Out += "<line x1=\"" + Number(LeftEdge) + "\" y1=\"" + Number(AxisY) + "\" x2=\"" +
         Number(Draw.PixelX(X.Cells())) + "\" y2=\"" + Number(AxisY) + "\"/>\n";
  Out += "<line x1=\"" + Number(LeftEdge) + "\" y1=\"" + Number(AxisY) + "\" x2=\"" +
         Number(LeftEdge) + "\" y2=\"" + Number(Draw.PixelY(Y.Cells())) + "\"/>\n";
  constexpr std::size_t Ticks = 4;
  std::size_t Last = SIZE_MAX;
  for (std::size_t Tick = 0; Tick <= Ticks && !X.Values.empty(); ++Tick) {
    std::size_t Index = X.Cells() * Tick / Ticks;
    if (Index == Last)
      continue;
    Last = Index;
    Out += "<text class=\"x-value\" x=\"" + Number(Draw.PixelX(Index)) + "\" y=\"" +
           Number(AxisY + 20) + "\" text-anchor=\"middle\">" + std::to_string(X.Values[Index]) +
           "</text>\n";
  }
  Last = SIZE_MAX;
  for (std::size_t Tick = 0; Tick <= Ticks && !Y.Values.empty(); ++Tick) {
    std::size_t Index = Y.Cells() * Tick / Ticks;
    if (Index == Last)
      continue;
    Last = Index;
    Out += "<text class=\"y-value\" x=\"" + Number(LeftEdge - 6) + "\" y=\"" +
           Number(Draw.PixelY(Index) + 4) + "\" text-anchor=\"end\">" +
           std::to_string(Y.Values[Index]) + "</text>\n";
  }
  return Out + "</g>\n";
}

} // namespace

std::string SvgPicture(const std::string &FileName, const Explanation &Explained) {
  std::vector<std::int32_t> Xs, Ys;
  for (const ReadRectangle &Each : Explained.Rectangles) {
    Xs.insert(Xs.end(), {Each.X1, Each.X2});
    Ys.insert(Ys.end(), {Each.Y1, Each.Y2});
  }
  Grid X(std::move(Xs)), Y(std::move(Ys));
  Drawing Draw(X, Y);
  double Width = Left + X.Length() + Right, Height = Top + Y.Length() + Bottom;

  std::string Out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  Out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(Width) + "\" height=\"" +
         Number(Height) + "\" viewBox=\"0 0 " + Number(Width) + " " + Number(Height) + "\">\n";
  Out += "<title>" + XmlText(FileName) + ": " + std::to_string(Explained.Rectangles.size()) +
         " rectangles on the grid of distinct coordinates</title>\n";
  Out += "<style>.cell{fill:#9ecae1;stroke:none}"
         ".rectangle{fill:none;stroke:#d62728;stroke-width:1;vector-effect:non-scaling-stroke}"
         ".axes line{stroke:#333}.axes text{font:12px sans-serif;fill:#333}</style>\n";

  std::vector<Span> Spans;
  for (const ReadRectangle &Each : Explained.Rectangles) {
    Span Cells{X.IndexOf(std::min(Each.X1, Each.X2)), X.IndexOf(std::max(Each.X1, Each.X2)),
               Y.IndexOf(std::min(Each.Y1, Each.Y2)), Y.IndexOf(std::max(Each.Y1, Each.Y2))};
    if (Cells.XLow < Cells.XHigh && Cells.YLow < Cells.YHigh)
      Spans.push_back(Cells);
  }
  if (!Explained.Stops)
    Out += Region(Draw, X, Y, Spans);
  Out += Axes(Draw, X, Y);

  Out += "<g class=\"rectangles\">\n";
  std::int32_t Ordinal = 0;
  for (const ReadRectangle &Each : Explained.Rectangles) {
    ++Ordinal;
    Out += Draw.Box("rectangle", X.IndexOf(std::min(Each.X1, Each.X2)),
                    X.IndexOf(std::max(Each.X1, Each.X2)), Y.IndexOf(std::min(Each.Y1, Each.Y2)),
                    Y.IndexOf(std::max(Each.Y1, Each.Y2))) +
           "><title>rectangle " + std::to_string(Ordinal) + ": " + std::to_string(Each.X1) + " " +
           std::to_string(Each.Y1) + " " + std::to_string(Each.X2) + " " + std::to_string(Each.Y2) +
           "</title></rect>\n";
  }
  Out += "</g>\n</svg>\n";
  return Out;
}
