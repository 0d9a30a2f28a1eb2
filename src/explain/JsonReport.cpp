// The explanation as one JSON object, for scripts. Every byte from outside the program goes
// through ForJson on its way out, once, so that the object is valid JSON whatever the file holds.
#include <limits>

#include "common/JobFiles.h"
#include "explain/Escape.h"
#include "explain/Render.h"
#include "textfile/TextFile.h"

namespace {

// Built by appending: GCC 12 warns, wrongly, of overlapping copies in a chain of + that starts
// with a literal.
std::string String(const std::string &Bytes) {
  // The quotes are added here and not by ForJson, so each string value is escaped exactly once; an
  // empty input gives the two-character JSON string "".
  std::string Quoted(1, '"');
  Quoted += ForJson(Bytes);
  Quoted += '"';
  return Quoted;
}

// A message is turned into text by Format first, then escaped and quoted like any other outside
// text.
std::string String(const Message &Said) { return String(Format(Said)); }

// Numbers are written bare, so an absent field shows as JSON null and not as 0; for example
// NumberOrNull(false, 12) gives "null".
std::string NumberOrNull(bool Present, std::int64_t Value) {
  return Present ? std::to_string(Value) : "null";
}

// One JSON object, a member at a time; values come already written as JSON.
class Members {
public:
  // The first member opens the brace and each later one starts with a comma, so the text stays a
  // valid object prefix after any number of calls. Name is written unescaped, so it must be a
  // plain key; Value must already be JSON (a quoted string, number, null, object or array).
  Members &Add(const char *Name, const std::string &Value) {
    Text += Text.empty() ? "{\"" : ",\"";
    Text += Name;
    Text += "\":";
    Text += Value;
    return *this;
  }
  // The members so far, still open for more.
  const std::string &Open() const { return Text; }
  // An object with no members closes as "{}"; otherwise only the closing brace is added, and Text
  // itself is left open, so Close can be called again.
  std::string Close() const { return Text.empty() ? "{}" : Text + "}"; }

private:
  std::string Text;
};

// A line of 0 or less marks a diagnostic with no place in the file, and then line, column and
// offset all become null together.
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
  Out.Add("kind", String(KindName(Item.Which))).Add("message", String(Item.Says));
  // Notes.size() > 1 means something already follows the "[", so a comma goes before every note
  // but the first.
  std::string Notes = "[";
  for (const Note &Also : Item.Notes) {
    Notes += Notes.size() > 1 ? "," : "";
    Notes += PlaceMembers(Also.At).Add("message", String(Also.Says)).Close();
  }
  Out.Add("notes", Notes + "]");
  // A diagnostic without help gets help:null and not a missing key, so every diagnostic object has
  // the same keys.
  Out.Add("help", Item.Help ? String(*Item.Help) : std::string("null"));
  // A fix shown to work, as data: what a repair tool replaces, and with what.
  Out.Add("fix", Item.Fix ? Members()
                                .Add("offset", std::to_string(Item.Fix->Offset))
                                .Add("length", std::to_string(Item.Fix->Length))
                                .Add("replacement", String(Item.Fix->Replacement))
                                .Close()
                          : "null");
  return Out.Close();
}

// Fields that mean something only when the job stops, or only when it writes a result, are still
// written and set to null otherwise, so a script finds the same keys in every report.
Members Head(const std::string &FileName, const Outcome &Decided) {
  const bool Stops = Decided.Stops;
  const bool Placed = Stops && Decided.StopAt.Line > 0;
  // The rectangle number is given only when the stopping check is one of the two corner checks;
  // for any other check it is null.
  const bool Corner =
      Decided.StopCheck == Check::FirstCorner || Decided.StopCheck == Check::SecondCorner;
  Members Out;
  Out.Add("file", String(FileName)).Add("outcome", Stops ? "\"stop\"" : "\"result\"");
  // A stop gives its number and code. A result gives ExactArea cut to 32 bits, the value the job
  // writes: an exact area of 4294967297 shows as result 1, while exact_area keeps 4294967297.
  if (Stops)
    Out.Add("stop", std::to_string(Decided.StopNumber))
        .Add("code", std::to_string(Decided.StopCode));
  else
    Out.Add("result", std::to_string(static_cast<std::uint32_t>(Decided.ExactArea)));
  // The token is filled only for a stop with InvalidNumberError, and host_message is null whenever
  // the outcome carries no host text.
  Out.Add("check", Stops ? String(CheckKey(Decided.StopCheck)) : "null")
      .Add("rectangle", NumberOrNull(Stops && Corner, Decided.StopRectangle))
      .Add("line", NumberOrNull(Placed, Decided.StopAt.Line))
      .Add("column", NumberOrNull(Placed, Decided.StopAt.Column))
      .Add("token",
           Stops && Decided.StopCode == InvalidNumberError ? String(Decided.StopToken) : "null")
      .Add("host_message", Decided.HostMessage.empty() ? "null" : String(Decided.HostMessage));
  return Out;
}

void Figures(const Outcome &Decided, Members &Out) {
  // Both exact-area fields come from the one string Exact, so the number and its quoted copy
  // always agree, and both are null when no area was computed.
  const bool Area = Decided.AreaComputed;
  const std::string Exact = std::to_string(Decided.ExactArea);
  Out.Add("count", std::to_string(Decided.Count))
      .Add("rectangles", std::to_string(Decided.RectangleCount))
      .Add("exact_area", Area ? Exact : "null")
      // JavaScript holds integers exactly only up to 2^53; the area may need 64 bits.
      .Add("exact_area_text", Area ? String(Exact) : "null")
      .Add("bytes_read", std::to_string(Decided.BytesRead))
      .Add("read_to_end", Decided.ReadToEnd ? "true" : "false");
  // result_file is null when the prediction was not checked; once it was, why is null when there
  // is no reason text.
  const ResultFilePrediction &Result = Decided.ResultFile;
  Out.Add("result_file", Result.Checked
                             ? Members()
                                   .Add("certain", Result.Certain ? "true" : "false")
                                   .Add("why", Result.Why ? String(*Result.Why) : "null")
                                   .Add("known_only_by_writing", String(Decided.KnownOnlyByWriting))
                                   .Close()
                             : "null");
  // The same comma rule as for a diagnostic's notes: a comma only once something follows the
  // bracket.
  std::string Notes = "[";
  for (const Message &Also : Decided.FileNotes) {
    Notes += Notes.size() > 1 ? "," : "";
    Notes += String(Also);
  }
  Out.Add("file_notes", Notes + "]");
}

} // namespace

JsonReport::JsonReport(ReportSink &Out, const std::string &FileName, const ReportOptions &Options)
    : Out(Out), FileName(FileName), Options(Options) {}

// Begin writes the head and the figures but leaves the object open, ending inside the warnings
// array, so that Add can stream each warning straight out and End can close the array and the
// object. Begin must come before any Add, and End after the last one.
void JsonReport::Begin(const Outcome &Decided) {
  Members Object = Head(FileName, Decided);
  Figures(Decided, Object);
  Out.Write(Object.Open() + ",\"warnings\":[");
  const std::size_t Errors = Decided.Errors;
  // Room is how many warnings may still be shown: the limit less the errors, which are shown first
  // and count against it. With a limit of 5 and 2 errors, 3 warnings fit; with a limit of 2 and 2
  // errors, none do; a limit of 0 means no limit.
  Room = Options.MaxDiagnostics == 0       ? std::numeric_limits<std::size_t>::max()
         : Options.MaxDiagnostics > Errors ? Options.MaxDiagnostics - Errors
                                           : 0;
}

// Disabled kinds are dropped before any counting, so they count neither as warnings left nor as
// warnings not shown.
void JsonReport::Add(Diagnostic &&Item) {
  if (IsDisabled(Options, Item.Which))
    return;
  // Errors are held until End, because the errors array follows the warnings array that is already
  // open.
  if (IsError(Item.Which)) {
    Errors.push_back(std::move(Item));
    return;
  }
  // Every enabled warning counts in WarningsLeft, shown or not; once Written reaches Room the rest
  // only raise NotShown.
  ++WarningsLeft;
  if (Written == Room) {
    ++NotShown;
    return;
  }
  // Written is tested and then raised, so only the first warning written goes without a leading
  // comma.
  std::string Text = Written++ > 0 ? "," : "";
  Text += DiagnosticObject(Item);
  Out.Write(Text);
}

// Every held error is written here with no limit; the limit acted only on warnings, through Room.
void JsonReport::End() {
  std::string Tail = "],\"errors\":[";
  for (std::size_t Index = 0; Index < Errors.size(); ++Index) {
    Tail += Index > 0 ? "," : "";
    Tail += DiagnosticObject(Errors[Index]);
  }
  Tail += "],\"warnings_not_shown\":" + std::to_string(NotShown) + "}\n";
  Out.Write(Tail);
}
