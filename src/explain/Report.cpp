// The explanation put into words: the text report for people and the JSON object for scripts.
#include <cstdio>

#include "explain/Explain.h"
#include "textfile/TextFile.h"

namespace {

// Bytes a terminal or editor would not show as they are appear as \xNN.
std::string Shown(const std::string &Text) {
  std::string Out;
  for (unsigned char Byte : Text) {
    if (Byte >= 32 && Byte < 127 && Byte != '\\') {
      Out += static_cast<char>(Byte);
    } else {
      char Escape[8];
      std::snprintf(Escape, sizeof Escape, "\\x%02X", Byte);
      Out += Escape;
    }
  }
  return Out;
}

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

std::string NumberOrNull(bool Present, std::int64_t Value) {
  return Present ? std::to_string(Value) : "null";
}

std::string Place(const std::string &FileName, std::int32_t Line, std::int32_t Column) {
  if (Line == 0)
    return FileName;
  return FileName + ":" + std::to_string(Line) + ":" + std::to_string(Column);
}

} // namespace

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

int ExplainStatus(const Explanation &Explained) {
  if (Explained.Stops)
    return 2;
  return Explained.WarningCount > 0 ? 1 : 0;
}

std::string TextReport(const std::string &FileName, const Explanation &Explained) {
  std::string Out;
  std::uint32_t Written = static_cast<std::uint32_t>(Explained.ExactArea);
  if (Explained.Stops) {
    Out += "stop: the job would stop with run-time error " + std::to_string(Explained.StopNumber) +
           " at the check of " + CheckTitle(Explained);
    if (Explained.StopLine > 0)
      Out += ", line " + std::to_string(Explained.StopLine) + ", column " +
             std::to_string(Explained.StopColumn);
    if (Explained.StopCode == InvalidNumberError)
      Out += ": '" + Shown(Explained.StopToken) + "' is not a valid number";
    else if (!Explained.HostMessage.empty())
      Out +=
          ": " + Explained.HostMessage + " (host error " + std::to_string(Explained.StopCode) + ")";
    Out += "\n";
  } else {
    Out += "result: the job would write " + std::to_string(Written) + " to Taldevon.SOL (" +
           std::to_string(Explained.Rectangles.size()) +
           (Explained.Rectangles.size() == 1 ? " rectangle, " : " rectangles, ") +
           std::to_string(Explained.WarningCount) +
           (Explained.WarningCount == 1 ? " warning)\n" : " warnings)\n");
  }
  for (const Diagnostic &Item : Explained.Diagnostics)
    Out += Place(FileName, Item.Line, Item.Column) + (Item.IsError ? ": error: " : ": warning: ") +
           Shown(Item.Message) + " [" + Item.Kind + "]\n";
  if (Explained.Stops)
    Out += "exact area: none, the job stops before it computes one\n";
  else
    Out += "exact area: " + std::to_string(Explained.ExactArea) + "; the job writes " +
           std::to_string(Written) + " (the area modulo 2^32)\n";
  return Out;
}

std::string JsonReport(const std::string &FileName, const Explanation &Explained) {
  bool Stops = Explained.Stops;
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
  Out += ",\"rectangle\":" + NumberOrNull(Stops && Corner, Explained.StopRectangle);
  Out += ",\"line\":" + NumberOrNull(Placed, Explained.StopLine);
  Out += ",\"column\":" + NumberOrNull(Placed, Explained.StopColumn);
  Out += ",\"token\":" + (Stops && Explained.StopCode == InvalidNumberError
                              ? JsonString(Explained.StopToken)
                              : "null");
  Out += ",\"host_message\":" +
         (Explained.HostMessage.empty() ? "null" : JsonString(Explained.HostMessage));
  Out += ",\"count\":" + std::to_string(Explained.Count);
  Out += ",\"rectangles\":" + std::to_string(Explained.Rectangles.size());
  Out += ",\"exact_area\":" + (Stops ? std::string("null") : std::to_string(Explained.ExactArea));
  std::string Warnings, Errors;
  for (const Diagnostic &Item : Explained.Diagnostics) {
    std::string &List = Item.IsError ? Errors : Warnings;
    List += (List.empty() ? "{" : ",{");
    List += "\"line\":" + NumberOrNull(Item.Line > 0, Item.Line);
    List += ",\"column\":" + NumberOrNull(Item.Line > 0, Item.Column);
    List += ",\"kind\":" + JsonString(Item.Kind);
    List += ",\"message\":" + JsonString(Item.Message) + "}";
  }
  Out += ",\"warnings\":[" + Warnings + "]";
  Out += ",\"errors\":[" + Errors + "]";
  return Out + "}\n";
}
