// The explanation as one JSON object, for scripts. Every byte from outside the program goes
// through ForJson on its way out, once, so that the object is valid JSON whatever the file holds.
#include "common/JobFiles.h"
#include "explain/Escape.h"
#include "explain/Explain.h"
#include "textfile/TextFile.h"

namespace {

// Built by appending: GCC 12 warns, wrongly, of overlapping copies in a chain of + that starts
// with a literal.
std::string String(const std::string &Bytes) {
  std::string Quoted(1, '"');
  Quoted += ForJson(Bytes);
  Quoted += '"';
  return Quoted;
}

std::string NumberOrNull(bool Present, std::int64_t Value) {
  return Present ? std::to_string(Value) : "null";
}

// One JSON object, a member at a time; values come already written as JSON.
class Members {
public:
  Members &Add(const char *Name, const std::string &Value) {
    Text += Text.empty() ? "{\"" : ",\"";
    Text += Name;
    Text += "\":";
    Text += Value;
    return *this;
  }
  // The members so far, still open for more.
  const std::string &Open() const { return Text; }
  std::string Close() const { return Text.empty() ? "{}" : Text + "}"; }

private:
  std::string Text;
};

Members PlaceMembers(const Place &At) {
  const bool Placed = At.Line > 0;
  Members Out;
  Out.Add("line", NumberOrNull(Placed, At.Line))
      .Add("column", NumberOrNull(Placed, At.Column))
      .Add("offset", NumberOrNull(Placed, static_cast<std::int64_t>(At.Offset)));
  return Out;
}

std::string DiagnosticObject(const Diagnostic &Item) {
  Members Out = PlaceMembers(Item.At);
  Out.Add("kind", String(KindName(Item.Which))).Add("message", String(Item.Message));
  std::string Notes = "[";
  for (const Note &Also : Item.Notes) {
    Notes += Notes.size() > 1 ? "," : "";
    Notes += PlaceMembers(Also.At).Add("message", String(Also.Message)).Close();
  }
  Out.Add("notes", Notes + "]");
  Out.Add("help", Item.Help.empty() ? std::string("null") : String(Item.Help));
  // A fix that is certain, as data: what a repair tool replaces, and with what.
  Out.Add("fix", Item.Fix ? Members()
                                .Add("offset", std::to_string(Item.Fix->Offset))
                                .Add("length", std::to_string(Item.Fix->Length))
                                .Add("replacement", String(Item.Fix->Replacement))
                                .Close()
                          : "null");
  return Out.Close();
}

Members Outcome(const std::string &FileName, const Explanation &Explained) {
  const bool Stops = Explained.Stops;
  const bool Placed = Stops && Explained.StopAt.Line > 0;
  const bool Corner =
      Explained.StopCheck == Check::FirstCorner || Explained.StopCheck == Check::SecondCorner;
  Members Out;
  Out.Add("file", String(FileName)).Add("outcome", Stops ? "\"stop\"" : "\"result\"");
  if (Stops)
    Out.Add("stop", std::to_string(Explained.StopNumber))
        .Add("code", std::to_string(Explained.StopCode));
  else
    Out.Add("result", std::to_string(static_cast<std::uint32_t>(Explained.ExactArea)));
  Out.Add("check", Stops ? String(CheckKey(Explained.StopCheck)) : "null")
      .Add("rectangle", NumberOrNull(Stops && Corner, Explained.StopRectangle))
      .Add("line", NumberOrNull(Placed, Explained.StopAt.Line))
      .Add("column", NumberOrNull(Placed, Explained.StopAt.Column))
      .Add("token",
           Stops && Explained.StopCode == InvalidNumberError ? String(Explained.StopToken) : "null")
      .Add("host_message", Explained.HostMessage.empty() ? "null" : String(Explained.HostMessage));
  return Out;
}

void Figures(const Explanation &Explained, Members &Out) {
  const bool Area = Explained.AreaComputed;
  const std::string Exact = std::to_string(Explained.ExactArea);
  Out.Add("count", std::to_string(Explained.Count))
      .Add("rectangles", std::to_string(Explained.Rectangles.size()))
      .Add("exact_area", Area ? Exact : "null")
      // JavaScript holds integers exactly only up to 2^53; the area may need 64 bits.
      .Add("exact_area_text", Area ? String(Exact) : "null")
      .Add("bytes_read", std::to_string(Explained.BytesRead))
      .Add("read_to_end", Explained.ReadToEnd ? "true" : "false");
  const ResultFilePrediction &Result = Explained.ResultFile;
  Out.Add("result_file",
          Result.Checked
              ? Members()
                    .Add("certain", Result.Certain ? "true" : "false")
                    .Add("why", Result.Certain ? "null" : String(Result.Why))
                    // What no look at the file can tell, said so that none takes
                    // the answer for more than it is.
                    .Add("known_only_by_writing", String("a full disk or a used-up quota"))
                    .Close()
              : "null");
}

} // namespace

void WriteJsonReport(ReportSink &Out, const std::string &FileName, const Explanation &Explained,
                     const ReportOptions &Options) {
  Members Head = Outcome(FileName, Explained);
  Figures(Explained, Head);
  Out.Write(Head.Open());
  // Warnings, then errors, each written as it is made.
  for (const bool Errors : {false, true}) {
    Out.Write(Errors ? "],\"errors\":[" : ",\"warnings\":[");
    bool First = true;
    for (const Diagnostic &Item : Explained.Diagnostics) {
      if (IsError(Item.Which) != Errors || IsDisabled(Options, Item.Which))
        continue;
      if (!First)
        Out.Write(",");
      Out.Write(DiagnosticObject(Item));
      First = false;
    }
  }
  Out.Write("]}\n");
}

std::string JsonReport(const std::string &FileName, const Explanation &Explained,
                       const ReportOptions &Options) {
  StringSink Sink;
  WriteJsonReport(Sink, FileName, Explained, Options);
  return Sink.Held;
}
