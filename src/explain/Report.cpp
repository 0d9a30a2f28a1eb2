// The explanation put into words: the text report for people and the JSON object for scripts.
#include <algorithm>
#include <cstdio>
#include <map>

#include "explain/Explain.h"
#include "explain/Malformed.h"
#include "textfile/TextFile.h"

namespace {

// Any byte may stand in a token or a file name; bytes that are not ASCII are taken as Latin-1
// so that the object is valid JSON whatever the file holds.
std::string JsonString(const std::string &Text) {
  std::string Out = "\"";
  for (unsigned char Byte : Text) {
    if (Byte == '"' || Byte == '\\') {
      Out += '\\';
      Out += static_cast<char>(Byte);
    } else if (Byte >= 32 && Byte < 127) {
      Out += static_cast<char>(Byte);
    } else {
      char Escape[8];
      std::snprintf(Escape, sizeof Escape, "\\u%04X", Byte);
      Out += Escape;
    }
  }
  return Out + "\"";
}

// Lets a field stay in the object as JSON null when it does not apply, instead of being left out.
std::string NumberOrNull(bool Present, std::int64_t Value) {
  return Present ? std::to_string(Value) : "null";
}

} // namespace

// The stable names the JSON "check" field uses. Check::None, and any value the switch does not
// list, give "none".
const char *CheckKey(Check Which) {
  switch (Which) {
  case Check::Open:
    return "open";
  case Check::Count:
    return "count";
  case Check::FirstCorner:
    return "first-corner";
  case Check::SecondCorner:
    return "second-corner";
  case Check::Close:
    return "close";
  case Check::None:
    break;
  }
  return "none";
}

// The words the stop line uses for the check. With StopRectangle 3 and SecondCorner, this gives
// "rectangle 3's second corner".
std::string CheckTitle(const Explanation &Explained) {
  std::string Rectangle = "rectangle " + std::to_string(Explained.StopRectangle);
  switch (Explained.StopCheck) {
  case Check::Open:
    return "the open";
  case Check::Count:
    return "the count line";
  case Check::FirstCorner:
    return Rectangle + "'s first corner";
  case Check::SecondCorner:
    return Rectangle + "'s second corner";
  case Check::Close:
    return "the close";
  case Check::None:
    break;
  }
  return "no check";
}

// A stop outranks warnings: a job that stops returns 2 whatever WarningCount holds.
int ExplainStatus(const Explanation &Explained) {
  if (Explained.Stops)
    return 2;
  return Explained.WarningCount > 0 ? 1 : 0;
}

const std::vector<std::string> &WarningKinds() {
  // Built once on first call and returned by reference, so callers may keep the reference.
  static const std::vector<std::string> Kinds = {
      "lone-carriage-return", "extra-numbers", "unread-rectangles", "count-not-positive",
      "missing-numbers",      "split-token",   "end-of-file-mark",  "reversed-corners",
      "empty-rectangle",      "area-wraps"};
  return Kinds;
}

// Errors are never dropped, even when their kind is listed as disabled.
void DropDisabledWarnings(Explanation &Explained, const ReportOptions &Options) {
  auto Disabled = [&](const Diagnostic &Item) {
    return !Item.IsError && std::find(Options.Disabled.begin(), Options.Disabled.end(),
                                      Item.Kind) != Options.Disabled.end();
  };
  // remove_if keeps the order of what stays, so the reports still list diagnostics in the order
  // they were found.
  Explained.Diagnostics.erase(
      std::remove_if(Explained.Diagnostics.begin(), Explained.Diagnostics.end(), Disabled),
      Explained.Diagnostics.end());
  // WarningCount is recounted from what remains, so the result line and ExplainStatus see only the
  // warnings still enabled.
  Explained.WarningCount = static_cast<std::int32_t>(
      std::count_if(Explained.Diagnostics.begin(), Explained.Diagnostics.end(),
                    [](const Diagnostic &Item) { return !Item.IsError; }));
}

namespace {

// Colours as compilers use them on a terminal; nothing at all without colour.
struct Paint {
  // When false, every method returns its text unchanged, so reports carry no escape codes.
  bool On;
  std::string Bold(const std::string &Text) const {
    return On ? "\x1b[1m" + Text + "\x1b[0m" : Text;
  }
  std::string Tinted(const char *Code, const std::string &Text) const {
    return On ? std::string("\x1b[1;") + Code + "m" + Text + "\x1b[0m" : Text;
  }
  std::string Error(const std::string &Text) const { return Tinted("31", Text); }
  std::string Warning(const std::string &Text) const { return Tinted("35", Text); }
  std::string Note(const std::string &Text) const { return Tinted("36", Text); }
  std::string Help(const std::string &Text) const { return Tinted("32", Text); }
};

// One byte of a line as it is shown: itself when printable, else an escape.
std::string ShownByte(std::uint8_t Byte) {
  // A tab is shown as one space, so it takes one cell and the marks under it stay aligned.
  if (Byte == '\t')
    return " ";
  return Shown(std::string(1, static_cast<char>(Byte)));
}

// The line of the file that holds Offset, cut to Width around the place when it is longer, with
// a caret under the place and a tilde under the rest of its Length.
std::string SourceLine(const Explanation &Explained, std::size_t Offset, std::size_t Length,
                       std::int32_t Line, std::size_t Width, const Paint &Colors) {
  const std::vector<std::uint8_t> &Bytes = Explained.Bytes;
  // Offset may equal the file's size; the caret then falls just past the line's last byte.
  if (Offset == NoPlace || Offset > Bytes.size())
    return "";
  std::size_t Start = Offset;
  while (Start > 0 && Bytes[Start - 1] != 10)
    --Start;
  std::size_t End = Offset;
  while (End < Bytes.size() && Bytes[End] != 10)
    ++End;
  // Shown piece by piece, each byte's width known, so that the marks fall under their bytes.
  std::vector<std::string> Pieces;
  // The line runs from just after the previous byte 10 to the next one. A 13 as its last byte is
  // shown as nothing.
  for (std::size_t Position = Start; Position < End; ++Position)
    Pieces.push_back(Position + 1 == End && Bytes[Position] == 13 ? ""
                                                                  : ShownByte(Bytes[Position]));
  const std::size_t Place = Offset - Start;
  // Span counts the place itself and is at least 1, and it is capped at what is left of the line.
  // Length 3 gives a caret and two tildes.
  const std::size_t Span =
      std::max<std::size_t>(1, std::min(Length, Pieces.size() - std::min(Place, Pieces.size())));
  std::size_t First = 0, Used = 0;
  // Cut from the left until the place and a little after it fit.
  std::size_t Before = 0;
  for (std::size_t Index = 0; Index < Place && Index < Pieces.size(); ++Index)
    Before += Pieces[Index].size();
  // The line is cut only when more than half of Width comes before the place. Pieces are then
  // dropped from the left until at most a third remains. With Width 100 and 80 before, the cut
  // stops at 33 or fewer.
  const bool CutLeft = Before > Width / 2;
  if (CutLeft) {
    std::size_t Dropped = 0;
    while (First < Place && Before - Dropped > Width / 3)
      Dropped += Pieces[First++].size();
  }
  // The three spaces stand under the leading "...", so the marks stay under their bytes.
  std::string Text = CutLeft ? "..." : "", Marks = CutLeft ? "   " : "";
  for (std::size_t Index = First; Index < Pieces.size(); ++Index) {
    // Used counts only the shown pieces, not the leading "...". A piece that would pass Width ends
    // the line with "...".
    if (Used + Pieces[Index].size() > Width) {
      Text += "...";
      break;
    }
    Text += Pieces[Index];
    Used += Pieces[Index].size();
    // The caret takes at least one cell, even under a piece shown as nothing.
    const std::size_t Cells = std::max<std::size_t>(Pieces[Index].size(), Index == Place ? 1 : 0);
    if (Index == Place)
      Marks += "^" + std::string(Cells - 1, '~');
    else if (Index <= Place + Span)
      Marks += std::string(Cells, Index > Place && Index < Place + Span ? '~' : ' ');
  }
  // A place at or past the line's end gets its caret after the last piece.
  if (Place >= Pieces.size())
    Marks += "^";
  while (!Marks.empty() && Marks.back() == ' ')
    Marks.pop_back();
  const std::string Number = std::to_string(Line);
  const std::string Gutter(Number.size(), ' ');
  // The gutter is as wide as the line number, so both bars line up, as in " 42 | text" over "    |
  // ^~".
  return " " + Number + " | " + Text + "\n " + Gutter + " | " + Colors.Bold(Marks) + "\n";
}

std::string PlaceText(const std::string &FileName, std::int32_t Line, std::int32_t Column) {
  if (Line == 0)
    return FileName;
  return FileName + ":" + std::to_string(Line) + ":" + std::to_string(Column);
}

// How many of one kind are shown before the rest are counted in one line.
constexpr std::size_t ShownOfAKind = 5;

} // namespace

std::string TextReport(const std::string &FileName, const Explanation &Explained,
                       const ReportOptions &Options) {
  const Paint Colors{Options.Color};
  std::string Out;
  // Cast to 32 bits, this is the area modulo 2^32, the figure the last line calls what the job
  // writes.
  const auto Written = static_cast<std::uint32_t>(Explained.ExactArea);
  if (Explained.Stops) {
    std::string Line = "stop: the job would stop with run-time error " +
                       std::to_string(Explained.StopNumber) + " at the check of " +
                       CheckTitle(Explained);
    if (Explained.StopLine > 0)
      Line += ", line " + std::to_string(Explained.StopLine) + ", column " +
              std::to_string(Explained.StopColumn);
    // An invalid number names its token; any other stop shows the host's message, when there is
    // one.
    if (Explained.StopCode == InvalidNumberError)
      Line += ": '" + Shown(Explained.StopToken) + "' is not a valid number";
    else if (!Explained.HostMessage.empty())
      Line +=
          ": " + Explained.HostMessage + " (host error " + std::to_string(Explained.StopCode) + ")";
    Out += Colors.Bold(Line) + "\n";
  } else {
    Out += Colors.Bold("result: the job would write " + std::to_string(Written) +
                       " to Taldevon.SOL (" + std::to_string(Explained.Rectangles.size()) +
                       (Explained.Rectangles.size() == 1 ? " rectangle, " : " rectangles, ") +
                       std::to_string(Explained.WarningCount) +
                       (Explained.WarningCount == 1 ? " warning)" : " warnings)")) +
           "\n";
  }
  // Of each kind the first few, then one line for the rest; no more than the limit in all.
  std::map<std::string, std::size_t> OfKind;
  std::map<std::string, const Diagnostic *> FirstHidden;
  std::size_t Printed = 0, Held = 0;
  for (const Diagnostic &Item : Explained.Diagnostics) {
    // The count of each kind goes up before the limit is checked. So with a limit of 2 and seven
    // of one kind, two are printed, three are held and two are hidden.
    if (++OfKind[Item.Kind] > ShownOfAKind) {
      // emplace does not overwrite an existing entry, so each kind keeps its first hidden item,
      // the sixth of that kind.
      FirstHidden.emplace(Item.Kind, &Item);
      continue;
    }
    // A limit of 0 means no limit. Items over the limit are counted in Held, not in their kind's
    // hidden line.
    if (Options.MaxDiagnostics != 0 && Printed == Options.MaxDiagnostics) {
      ++Held;
      continue;
    }
    ++Printed;
    Out += Colors.Bold(PlaceText(FileName, Item.Line, Item.Column) + ": ") +
           (Item.IsError ? Colors.Error("error: ") : Colors.Warning("warning: ")) +
           Shown(Item.Message) + " [" + Item.Kind + "]\n";
    Out += SourceLine(Explained, Item.Offset, Item.Length, Item.Line, Options.Width, Colors);
    for (const Note &Also : Item.Notes) {
      Out +=
          (Also.Line > 0 ? Colors.Bold(PlaceText(FileName, Also.Line, Also.Column) + ": ") : "") +
          Colors.Note("note: ") + Shown(Also.Message) + "\n";
      Out += SourceLine(Explained, Also.Offset, Also.Length, Also.Line, Options.Width, Colors);
    }
    if (!Item.Help.empty())
      Out += Colors.Help("help: ") + Item.Help + "\n";
  }
  // std::map walks the kinds in name order. With eight of a kind, More is 3.
  for (const auto &[Kind, First] : FirstHidden) {
    const std::size_t More = OfKind[Kind] - ShownOfAKind;
    Out += Colors.Bold(PlaceText(FileName, First->Line, First->Column) + ": ") +
           Colors.Note("note: ") + std::to_string(More) + " more [" + Kind + "] " +
           (More == 1 ? "warning" : "warnings") + " not shown, the first of them here\n";
  }
  if (Held > 0)
    Out += Colors.Note("note: ") + std::to_string(Held) + " more " +
           (Held == 1 ? "diagnostic" : "diagnostics") +
           " not shown (--max-diagnostics=" + std::to_string(Options.MaxDiagnostics) + ")\n";
  // Without a stop, the full 64-bit area is shown next to the truncated one it writes.
  if (Explained.Stops)
    Out += "exact area: none, the job stops before it computes one\n";
  else
    Out += "exact area: " + std::to_string(Explained.ExactArea) + "; the job writes " +
           std::to_string(Written) + " (the area modulo 2^32)\n";
  return Out;
}

std::string JsonReport(const std::string &FileName, const Explanation &Explained) {
  bool Stops = Explained.Stops;
  // A stop with StopLine 0 has no place, so line and column come out as null.
  bool Placed = Stops && Explained.StopLine > 0;
  bool Corner =
      Explained.StopCheck == Check::FirstCorner || Explained.StopCheck == Check::SecondCorner;
  std::string Out = "{";
  Out += "\"file\":" + JsonString(FileName);
  Out += ",\"outcome\":" + std::string(Stops ? "\"stop\"" : "\"result\"");
  if (Stops)
    Out += ",\"stop\":" + std::to_string(Explained.StopNumber) +
           ",\"code\":" + std::to_string(Explained.StopCode);
  else
    Out += ",\"result\":" + std::to_string(static_cast<std::uint32_t>(Explained.ExactArea));
  Out += ",\"check\":" + (Stops ? JsonString(CheckKey(Explained.StopCheck)) : "null");
  // A rectangle number is given only when the stop is at one of a rectangle's corners.
  Out += ",\"rectangle\":" + NumberOrNull(Stops && Corner, Explained.StopRectangle);
  Out += ",\"line\":" + NumberOrNull(Placed, Explained.StopLine);
  Out += ",\"column\":" + NumberOrNull(Placed, Explained.StopColumn);
  // The token is given only for an invalid-number stop, just as in the text report's first line.
  Out += ",\"token\":" + (Stops && Explained.StopCode == InvalidNumberError
                              ? JsonString(Explained.StopToken)
                              : "null");
  Out += ",\"host_message\":" +
         (Explained.HostMessage.empty() ? "null" : JsonString(Explained.HostMessage));
  Out += ",\"count\":" + std::to_string(Explained.Count);
  Out += ",\"rectangles\":" + std::to_string(Explained.Rectangles.size());
  // Each key is written either way, as null when the job stops, so the object always has the same
  // fields.
  Out += ",\"exact_area\":" + (Stops ? std::string("null") : std::to_string(Explained.ExactArea));
  // JavaScript holds integers exactly only up to 2^53; the area may need 64 bits.
  Out += ",\"exact_area_text\":" +
         (Stops ? std::string("null") : "\"" + std::to_string(Explained.ExactArea) + "\"");
  std::string Warnings, Errors;
  for (const Diagnostic &Item : Explained.Diagnostics) {
    // Each diagnostic goes to one of two lists. Each list keeps the order of the diagnostics.
    std::string &List = Item.IsError ? Errors : Warnings;
    // Only the first element opens without a comma, so an empty list comes out as [].
    List += (List.empty() ? "{" : ",{");
    List += "\"line\":" + NumberOrNull(Item.Line > 0, Item.Line);
    List += ",\"column\":" + NumberOrNull(Item.Line > 0, Item.Column);
    List += ",\"kind\":" + JsonString(Item.Kind);
    List += ",\"message\":" + JsonString(Item.Message);
    std::string Notes;
    for (const Note &Also : Item.Notes) {
      Notes += (Notes.empty() ? "{" : ",{");
      Notes += "\"line\":" + NumberOrNull(Also.Line > 0, Also.Line);
      Notes += ",\"column\":" + NumberOrNull(Also.Line > 0, Also.Column);
      Notes += ",\"message\":" + JsonString(Also.Message) + "}";
    }
    List += ",\"notes\":[" + Notes + "]";
    List += ",\"help\":" + (Item.Help.empty() ? std::string("null") : JsonString(Item.Help)) + "}";
  }
  Out += ",\"warnings\":[" + Warnings + "]";
  Out += ",\"errors\":[" + Errors + "]";
  return Out + "}\n";
}
