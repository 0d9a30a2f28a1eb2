// The explainer's picture as a person meets it: a well-formed drawing that renders, with the
// rectangles one can tell apart, rectangles of zero size drawn as lines and dots, every piece
// of text clear of every other and inside the picture, and words that say how to read it.
//
// The text is held to the room the picture itself lays it out with: a character takes 0.7 em,
// and a line reaches 0.9 em above its baseline and 0.3 em below. Those figures are the
// picture's; what is checked here is that it keeps to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <random>
// GCC 12, optimising with the sanitizers, warns that a std::function inside <regex>'s compiler
// may be used uninitialised: the header's own code, which this file cannot change.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#else
#include <regex>
#endif
#include <set>
#include <string>
#include <vector>

#include "ExplainAgreement.h"
#include "MiniJson.h"
#include "support/RectangleSets.h"

namespace {

using namespace explain;

constexpr double Advance = 0.7, Ascent = 0.9, Descent = 0.3;

bool ToolIsThere(const char *Tool) {
  return std::system((std::string(Tool) + " --version >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; its exit status, and its output and errors in Said.
int Shell(const std::string &Command, std::string &Said) {
  FILE *Pipe = popen((Command + " 2>&1").c_str(), "r");
  if (Pipe == nullptr)
    return -1;
  char Chunk[512];
  while (std::fgets(Chunk, sizeof Chunk, Pipe) != nullptr)
    Said += Chunk;
  return pclose(Pipe);
}

std::size_t Occurrences(const std::string &Text, const std::string &Part) {
  std::size_t Count = 0;
  for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1))
    ++Count;
  return Count;
}

std::map<std::string, std::string> Attributes(const std::string &Inside) {
  static const std::regex Attribute(R"re(([A-Za-z][\w-]*)="([^"]*)")re");
  std::map<std::string, std::string> Found;
  for (std::sregex_iterator Each(Inside.begin(), Inside.end(), Attribute), End; Each != End; ++Each)
    Found[(*Each)[1]] = (*Each)[2];
  return Found;
}

// The part of the picture between the opening of the group with this class and its end.
std::string Group(const std::string &Svg, const std::string &Class) {
  std::size_t From = Svg.find("<g class=\"" + Class + "\"");
  if (From == std::string::npos)
    return "";
  std::size_t To = Svg.find("</g>", From);
  return Svg.substr(From, To == std::string::npos ? std::string::npos : To - From);
}

struct Box {
  double Left, Top, Right, Bottom;
};

struct Text {
  // Content as it shows, each character reference one character; one outside ASCII counts as
  // many as its bytes, as the picture counts it.
  std::string Class, Content;
  Box Room;
};

std::ostream &operator<<(std::ostream &Out, const Text &Line) {
  return Out << Line.Class << " '" << Line.Content << "' [" << Line.Room.Left << ", "
             << Line.Room.Top << ", " << Line.Room.Right << ", " << Line.Room.Bottom << "]";
}

// Every text element, with the room it takes. A transform other than the quarter turn about
// the anchor the picture uses fails the test: its room would be something else.
std::vector<Text> Texts(const std::string &Svg) {
  static const std::regex Element(R"re(<text ([^>]*)>([^<]*)</text>)re");
  static const std::regex Entity("&[^;]*;");
  static const std::regex QuarterTurn(R"re(rotate\(-90 ([-\d.]+) ([-\d.]+)\))re");
  std::vector<Text> Found;
  for (std::sregex_iterator Each(Svg.begin(), Svg.end(), Element), End; Each != End; ++Each) {
    std::map<std::string, std::string> Has = Attributes((*Each)[1]);
    Text Line{Has["class"], std::regex_replace((*Each)[2].str(), Entity, "?"), {}};
    double X = std::stod(Has.at("x")), Y = std::stod(Has.at("y"));
    double Size = std::stod(Has.at("font-size"));
    double Length = Advance * Size * static_cast<double>(Line.Content.size());
    const std::string &Anchor = Has["text-anchor"];
    double Before = Anchor == "middle" ? Length / 2 : Anchor == "end" ? Length : 0;
    EXPECT_TRUE(Anchor.empty() || Anchor == "start" || Anchor == "middle" || Anchor == "end")
        << Anchor;
    std::smatch Turn;
    if (Has.count("transform") == 0) {
      Line.Room = {X - Before, Y - Ascent * Size, X - Before + Length, Y + Descent * Size};
    } else if (std::regex_match(Has["transform"], Turn, QuarterTurn) && std::stod(Turn[1]) == X &&
               std::stod(Turn[2]) == Y) {
      // Turned a quarter anticlockwise: the text runs up the page, its glyphs left of the line.
      Line.Room = {X - Ascent * Size, Y + Before - Length, X + Descent * Size, Y + Before};
    } else {
      ADD_FAILURE() << "a transform the test cannot lay out: " << Has["transform"];
    }
    Found.push_back(Line);
  }
  return Found;
}

double SvgDimension(const std::string &Svg, const char *Name) {
  std::size_t Root = Svg.find("<svg ");
  std::map<std::string, std::string> Has = Attributes(Svg.substr(Root, Svg.find('>', Root) - Root));
  return Has.count(Name) != 0 ? std::stod(Has[Name]) : -1;
}

// The rectangles the job reads from a file in the plain form these cases use: four decimal
// numbers a line after the count, up to the first line that does not hold four.
std::vector<Rectangle> ReadRectangles(const std::string &Bytes) {
  std::vector<Rectangle> Found;
  const char *Cursor = Bytes.c_str();
  char *End = nullptr;
  long Count = std::strtol(Cursor, &End, 10);
  for (long Index = 0; Index < Count; ++Index) {
    Cursor = std::strchr(Cursor, '\n');
    if (Cursor == nullptr)
      break;
    long long Value[4];
    for (long long &Number : Value) {
      Number = std::strtoll(++Cursor, &End, 10);
      if (End == Cursor)
        return Found;
      Cursor = End - 1;
    }
    Found.push_back({static_cast<std::int32_t>(Value[0]), static_cast<std::int32_t>(Value[1]),
                     static_cast<std::int32_t>(Value[2]), static_cast<std::int32_t>(Value[3])});
  }
  return Found;
}

struct Case {
  std::string Name;
  std::string Bytes;
  bool EveryRectangleShown; // one shape for each rectangle, or a sample of them
  bool EveryValueLabelled;  // a label for each distinct coordinate on both axes
};

const std::vector<Case> &Cases() {
  static const std::vector<Case> All = [] {
    std::mt19937 Random(3);
    std::vector<Rectangle> Near = {{-2147483648, -2147483648, -2147483647, 2147483647},
                                   {-2147483646, -5, 2147483646, 5},
                                   {2147483640, -2147483648, 2147483647, -2147483640},
                                   {0, 0, 2147483647, 2147483647},
                                   {-2147483648, 2147483600, 2147483647, 2147483647},
                                   {-2147483645, -2147483645, -2147483644, -2147483644}};
    return std::vector<Case>{
        {"the example", ReadFileBytes(fs::path(TALDEVON_EXAMPLES) / "Taldevon.DAT").value_or(""),
         true, true},
        {"near both ends of the range", RectangleFileText(Near), true, false},
        {"zero width, zero height, both",
         "5\n0 0 4 4\n2 2 2 6\n1 3 5 3\n3 1 3 1\n-2147483648 4 2147483647 4\n", true, true},
        {"one unit beside two billion", "3\n0 0 1 1\n1 0 2000000001 3\n5 5 5 9 & <odd>\n", true,
         true},
        {"no rectangles", "0\n", true, true},
        {"stops after one rectangle", "2\n0 0 4 4\n0 0 x\n", true, true},
        {"ten thousand anywhere",
         RectangleFileText(RandomRectangles(RectangleShape::Wide, 10000, Random)), false, false},
    };
  }();
  return All;
}

// The picture of one case, drawn in a folder of its own under an awkward file name.
struct Drawn {
  ScratchFolder Dir;
  ProgramRun Run;
  std::string Svg;
  std::int64_t Rectangles = 0;
};

void Draw(const Case &Which, Drawn &Picture) {
  Picture.Dir.Write("in&<\xe9.DAT", Which.Bytes);
  Picture.Run = Explain(Picture.Dir, {"--json", "--svg", "picture.svg", "in&<\xe9.DAT"});
  ASSERT_NE(Picture.Run.ExitCode, 3) << Picture.Run.Err;
  Picture.Rectangles = minijson::Parse(Picture.Run.Out)["rectangles"].Integer();
  Picture.Svg = ReadFileBytes(Picture.Dir.Folder() / "picture.svg").value_or("");
  ASSERT_FALSE(Picture.Svg.empty());
}

bool Says(const std::vector<Text> &Lines, const std::string &Words) {
  std::string All;
  for (const Text &Line : Lines)
    All += Line.Content + " ";
  return All.find(Words) != std::string::npos;
}

// One shape for each rectangle a person can tell apart: all of a small file's, a sample of a
// large one's, with words that say how many are drawn.
TEST(ExplainPicture, WellFormedWithOneShapePerRectangle) {
  if (!ToolIsThere("xmllint"))
    GTEST_SKIP() << "xmllint is missing (Debian package libxml2-utils; scripts/setup.sh installs "
                    "it)";
  for (const Case &Which : Cases()) {
    SCOPED_TRACE(Which.Name);
    Drawn Picture;
    ASSERT_NO_FATAL_FAILURE(Draw(Which, Picture));
    std::string Complaint;
    EXPECT_EQ(Shell("xmllint --noout '" + (Picture.Dir.Folder() / "picture.svg").string() + "'",
                    Complaint),
              0)
        << Complaint;
    const std::string &Svg = Picture.Svg;
    std::string Shapes = Group(Svg, "rectangles");
    std::map<std::string, std::string> Has = Attributes(Shapes.substr(0, Shapes.find('>')));
    std::size_t Shown =
        Occurrences(Shapes, "class=\"rectangle\"") + Occurrences(Shapes, "class=\"zero\"");
    EXPECT_EQ(Has["data-count"], std::to_string(Picture.Rectangles));
    EXPECT_EQ(Has["data-shown"], std::to_string(Shown));
    if (Which.EveryRectangleShown) {
      EXPECT_EQ(Shown, static_cast<std::size_t>(Picture.Rectangles));
    } else {
      EXPECT_GT(Shown, 0u);
      EXPECT_LT(Shown * 10, static_cast<std::size_t>(Picture.Rectangles));
      EXPECT_TRUE(Says(Texts(Svg), "outlines of " + std::to_string(Shown) + " of them"));
    }
    EXPECT_EQ(Occurrences(Svg, "<g class=\"covered\""), Picture.Run.ExitCode == 2 ? 0u : 1u);
    EXPECT_LT(Svg.size(), std::size_t{1} << 20);
  }
}

// No two pieces of text meet, none runs off the picture, the axes are named, every label sits
// in the order of its value, and the picture says how its axes step.
TEST(ExplainPicture, TextIsApartInsideAndSaysHowToRead) {
  for (const Case &Which : Cases()) {
    SCOPED_TRACE(Which.Name);
    Drawn Picture;
    ASSERT_NO_FATAL_FAILURE(Draw(Which, Picture));
    std::vector<Text> Lines = Texts(Picture.Svg);
    double Width = SvgDimension(Picture.Svg, "width");
    double Height = SvgDimension(Picture.Svg, "height");
    for (std::size_t First = 0; First < Lines.size(); ++First) {
      const Box &A = Lines[First].Room;
      EXPECT_TRUE(A.Left >= 0 && A.Top >= 0 && A.Right <= Width && A.Bottom <= Height)
          << Lines[First] << " outside " << Width << " by " << Height;
      for (std::size_t Second = First + 1; Second < Lines.size(); ++Second) {
        const Box &B = Lines[Second].Room;
        EXPECT_TRUE(A.Right <= B.Left || B.Right <= A.Left || A.Bottom <= B.Top ||
                    B.Bottom <= A.Top)
            << Lines[First] << " meets " << Lines[Second];
      }
    }
    std::set<std::int32_t> Xs, Ys;
    for (const Rectangle &Each : ReadRectangles(Which.Bytes)) {
      Xs.insert({Each.X1, Each.X2});
      Ys.insert({Each.Y1, Each.Y2});
    }
    // With nothing drawn there are no axes to name or to explain.
    EXPECT_EQ(Says(Lines, "not to scale"), !Xs.empty());
    EXPECT_EQ(Says(Lines, "one distinct coordinate"), !Xs.empty());
    std::vector<std::string> Names;
    std::map<std::int64_t, double> XLabels, YLabels;
    for (const Text &Line : Lines) {
      if (Line.Class == "name")
        Names.push_back(Line.Content);
      std::map<std::int64_t, double> *Axis = Line.Class == "x-value"   ? &XLabels
                                             : Line.Class == "y-value" ? &YLabels
                                                                       : nullptr;
      if (Axis != nullptr) {
        EXPECT_TRUE(Axis->insert({std::stoll(Line.Content),
                                  Line.Class == "x-value" ? Line.Room.Left : -Line.Room.Top})
                        .second)
            << "two labels for " << Line;
      }
    }
    const std::vector<std::string> AxisNames = {"x", "y"};
    EXPECT_EQ(Names, Xs.empty() ? std::vector<std::string>() : AxisNames);
    for (const auto &[Values, Labels] : {std::pair{&Xs, &XLabels}, std::pair{&Ys, &YLabels}}) {
      if (Which.EveryValueLabelled) {
        EXPECT_EQ(Labels->size(), Values->size());
      }
      if (!Values->empty()) {
        EXPECT_EQ(Labels->count(*Values->begin()), 1u) << "the first value has no label";
        EXPECT_EQ(Labels->count(*Values->rbegin()), 1u) << "the last value has no label";
        EXPECT_GE(Labels->size(), std::min<std::size_t>(Values->size(), 2));
      }
      double Before = std::numeric_limits<double>::lowest();
      for (const auto &[Value, Place] : *Labels) {
        EXPECT_EQ(Values->count(static_cast<std::int32_t>(Value)), 1u) << Value;
        EXPECT_GT(Place, Before) << "the label for " << Value << " is out of order";
        Before = Place;
      }
    }
  }
}

// A rectangle of zero width is a line up the page, one of zero height a line across, one of
// both a dot, each with a style of its own that the legend names.
TEST(ExplainPicture, ZeroSizeRectanglesShowAsLinesAndDots) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "4\n0 0 4 4\n2 2 2 6\n1 3 5 3\n3 1 3 1\n");
  ASSERT_EQ(Explain(Dir, {"--svg", "p.svg"}).ExitCode, 1);
  std::string Svg = ReadFileBytes(Dir.Folder() / "p.svg").value_or("");
  std::string Shapes = Group(Svg, "rectangles");
  static const std::regex Zero(R"re(<(line|circle) class="zero" ([^>]*)>)re");
  std::vector<std::string> Seen;
  for (std::sregex_iterator Each(Shapes.begin(), Shapes.end(), Zero), End; Each != End; ++Each) {
    std::map<std::string, std::string> Has = Attributes((*Each)[2]);
    if ((*Each)[1] == "circle")
      Seen.push_back(std::stod(Has["r"]) > 0 ? "dot" : "invisible dot");
    else if (Has["x1"] == Has["x2"] && Has["y1"] != Has["y2"])
      Seen.push_back("up");
    else if (Has["y1"] == Has["y2"] && Has["x1"] != Has["x2"])
      Seen.push_back("across");
    else
      Seen.push_back("line " + (*Each)[2].str());
  }
  std::sort(Seen.begin(), Seen.end());
  EXPECT_EQ(Seen, (std::vector<std::string>{"across", "dot", "up"}));
  EXPECT_EQ(Occurrences(Shapes, "class=\"rectangle\""), 1u);
  EXPECT_NE(Svg.find(".zero{"), std::string::npos) << "no style of their own";
  EXPECT_TRUE(Says(Texts(Svg), "zero width or height"));
}

std::uint32_t BigEndian(const std::string &Bytes, std::size_t At) {
  std::uint32_t Value = 0;
  for (std::size_t Index = At; Index < At + 4; ++Index)
    Value = Value << 8 | static_cast<unsigned char>(Bytes[Index]);
  return Value;
}

// Drawn as a person would see it: the picture renders without a complaint, to an image of the
// size the picture gives, one a screen can hold.
TEST(ExplainPicture, RendersToPng) {
  if (!ToolIsThere("rsvg-convert"))
    GTEST_SKIP() << "rsvg-convert is missing (Debian package librsvg2-bin; scripts/setup.sh "
                    "installs it)";
  for (const Case &Which : Cases()) {
    SCOPED_TRACE(Which.Name);
    Drawn Picture;
    ASSERT_NO_FATAL_FAILURE(Draw(Which, Picture));
    fs::path Png = Picture.Dir.Folder() / "picture.png";
    std::string Said;
    EXPECT_EQ(Shell("rsvg-convert -o '" + Png.string() + "' '" +
                        (Picture.Dir.Folder() / "picture.svg").string() + "'",
                    Said),
              0);
    EXPECT_EQ(Said, "");
    std::string Image = ReadFileBytes(Png).value_or("");
    ASSERT_GE(Image.size(), 24u);
    ASSERT_EQ(Image.substr(0, 16), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    double Width = BigEndian(Image, 16), Height = BigEndian(Image, 20);
    EXPECT_NEAR(Width, SvgDimension(Picture.Svg, "width"), 1);
    EXPECT_NEAR(Height, SvgDimension(Picture.Svg, "height"), 1);
    EXPECT_TRUE(Width >= 300 && Width <= 2000 && Height >= 100 && Height <= 2000)
        << Width << " by " << Height;
  }
}

// The file name in the heading as a person can read it: UTF-8 as its characters, any other
// byte and every control as \xNN, and a name too long for the line cut between characters and
// escapes, never inside one, in a picture that stays well-formed.
TEST(ExplainPicture, FileNameShowsAsItsCharactersOrEscapes) {
  const std::string LongAccents = [] {
    std::string Name;
    for (int Count = 0; Count < 100; ++Count)
      Name += "\xC3\xA9";
    return Name + ".DAT";
  }();
  const struct {
    std::string Name;
    std::string Heading; // a pattern for the heading as it shows
  } Names[] = {
      {"\xC3\xA9.DAT", "\xC3\xA9\\.DAT: 1 rectangle"},
      {"\x1B[2J\xFF.DAT", R"(\\x1B\[2J\\xFF\.DAT: 1 rectangle)"},
      {"a\\x41.DAT", R"(a\\x5Cx41\.DAT: 1 rectangle)"},
      {LongAccents, "(\xC3\xA9)+\\.\\.\\.(\xC3\xA9)+\\.DAT: 1 rectangle"},
      {std::string(60, '\xFF') + ".DAT", R"((\\xFF)+\.\.\.(\\xFF)+\.DAT: 1 rectangle)"},
  };
  for (const auto &[Name, Heading] : Names) {
    SCOPED_TRACE(Heading);
    ScratchFolder Dir;
    Dir.Write(Name.c_str(), "1\n0 0 4 4\n");
    ASSERT_EQ(Explain(Dir, {"--svg", "p.svg", Name}).ExitCode, 0);
    std::string Svg = ReadFileBytes(Dir.Folder() / "p.svg").value_or("");
    std::vector<std::string> Headings;
    for (const Text &Line : Texts(Svg))
      if (Line.Class == "heading")
        Headings.push_back(Line.Content);
    ASSERT_EQ(Headings.size(), 1u);
    EXPECT_TRUE(std::regex_match(Headings[0], std::regex(Heading))) << Headings[0];
    EXPECT_EQ(Svg.find_first_of(std::string("\x1B\xFF", 2)), std::string::npos);
    std::string Complaint;
    if (ToolIsThere("xmllint")) {
      EXPECT_EQ(Shell("xmllint --noout '" + (Dir.Folder() / "p.svg").string() + "'", Complaint), 0)
          << Complaint;
    }
  }
}

// The axes carry real coordinates: the smallest and largest of each axis at least.
TEST(ExplainPicture, AxesShowRealCoordinates) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", "2\n-7 3 1 1\n1 0 2000000001 12\n");
  ASSERT_EQ(Explain(Dir, {"--svg", "p.svg"}).ExitCode, 1);
  std::string Svg = ReadFileBytes(Dir.Folder() / "p.svg").value_or("");
  for (const char *Value : {">-7<", ">2000000001<", ">0<", ">12<"})
    EXPECT_NE(Svg.find(Value), std::string::npos) << Value;
}

} // namespace
