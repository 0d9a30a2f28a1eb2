// taldevon-explain: what the job would make of a rectangle file, and why. Reads; writes nothing
// but the picture or the fixed copy it is asked for, and never over a file it reads or the job
// uses, by identity, through links too.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "common/JobFiles.h"
#include "explain/Escape.h"
#include "explain/Explain.h"
#include "explain/Outputs.h"
#include "platform/Host.h"

namespace {

// These two statuses stand apart from 0 to 2, which the usage text gives to what the job would do
// with the file.
constexpr int UsageError = 3;
// The explainer could not write what it was asked for: its report, its picture or its copy.
constexpr int OutputError = 4;
// Added to the status of the copy's explanation when --fix changed anything.
constexpr int FixedStatus = 10;

// Repeated after each usage error, so the short form of the command is seen beside what went
// wrong.
const char Synopsis[] = "usage: taldevon-explain [OPTIONS] [--] [FILE]";

// The kinds are appended to this text at run time by Kinds, so the list after "Kinds:" always
// follows the table.
const char Usage[] =
    "usage: taldevon-explain [OPTIONS] [--] [FILE]\n"
    "\n"
    "Reads FILE (default: Taldevon.DAT in the current folder; - for standard input) exactly as\n"
    "the taldevon job reads its rectangle file and tells what the job would do with it: the\n"
    "first line gives the result it would write to Taldevon.SOL, or the run-time error it would\n"
    "stop with and the check that stops it. Then come diagnostics in the form compilers use,\n"
    "FILE:LINE:COLUMN: error|warning: message [kind], each with its line of the file, notes on\n"
    "what follows from it and a help line; a fix is offered only once the file, read again with\n"
    "it applied, shows that the job goes no worse. Last comes the exact area beside the value\n"
    "the job writes (modulo 2^32). Nothing is written but the picture or the copy asked for;\n"
    "Taldevon.SOL is never touched. Memory stays small whatever the size of the file.\n"
    "\n"
    "  --json                 print one JSON object instead of the text report\n"
    "  --svg PICTURE, --svg=PICTURE\n"
    "                         also draw the rectangles and the covered region into the SVG\n"
    "                         file PICTURE; - draws it on standard output, and the report\n"
    "                         then goes to standard error\n"
    "  --fix OUT, --fix=OUT   write a copy of FILE with every proven fix applied to OUT, then\n"
    "                         explain the copy; - writes it to standard output, and the report\n"
    "                         then goes to standard error. FILE must be a file that can be\n"
    "                         read again (not a pipe)\n"
    "  -Wno-KIND, --no-warn=KIND\n"
    "                         leave out the warnings of KIND (all for every kind)\n"
    "  --max-diagnostics=N, --max-diagnostics N\n"
    "                         show at most N diagnostics, errors first (0: no limit)\n"
    "  --color=auto|always|never\n"
    "                         colour on a terminal (auto, the default, unless NO_COLOR is set)\n"
    "  -h, --help             print this text\n"
    "  --version              print the version\n"
    "  --                     what follows is the file, even if it starts with -\n"
    "\n"
    "The picture and the copy are never written over FILE, Taldevon.DAT or Taldevon.SOL (in\n"
    "any letter case, through links too); one that is standard output is written there.\n"
    "\n"
    "Exit status: 0 the job would write a result and no warning is left; 1 the same with\n"
    "warnings; 2 the job would stop (a missing or unreadable file included); 3 a usage error;\n"
    "4 the report, the picture or the copy could not be written (the report's first line, when\n"
    "it could be written, still says what the job would do). With --fix, 10, 11 or 12 when a\n"
    "fix was applied: 10 more than what the copy's explanation gives.\n"
    "\n"
    "Kinds:\n";

// Filled by ParseArguments and then read by Run; FileName starts as the job's own rectangle file,
// so giving no file explains the one the job would read.
struct Options {
  std::string FileName = RectangleFileName;
  // FileName is never empty, so this flag is what tells a second file name from the first.
  bool FileGiven = false;
  std::string Picture;
  std::string Copy; // --fix
  bool Json = false;
  std::string Color = "auto";
  ReportOptions Report;
  // -1 means go on; help and version set it to 0 or OutputError, which ends argument parsing and
  // makes main return that status.
  int Exit = -1; // set when there is nothing left to do but end with it
};

// The text's length is cast to 32 bits for the host call; the result is the host's error code, 0
// on success.
std::int32_t ToStream(StandardStream Stream, const std::string &Text) {
  return Host->WriteStream(Stream, reinterpret_cast<const std::uint8_t *>(Text.data()),
                           static_cast<std::int32_t>(Text.size()));
}

// The host's description goes into a 256-byte buffer and then through ForText before it reaches
// any message.
std::string HostWords(std::int32_t Code) {
  char Words[256];
  Host->DescribeError(Code, Words, sizeof Words);
  return ForText(Words);
}

// One line per kind, indented by two spaces, with " (error)" after the name of an error kind.
std::string Kinds() {
  std::string Text;
  for (const KindInfo &Entry : KindTable())
    Text += std::string("  ") + Entry.Name + (Entry.Level == Severity::Error ? " (error)" : "") +
            ": " + Description(Entry.Which) + "\n";
  return Text;
}

// Always ends with status 3, after writing the problem and the synopsis to standard error.
int Refuse(const std::string &Why) {
  ToStream(StandardStream::Error,
           "taldevon-explain: " + Why + "\n" + Synopsis + "; --help for more\n");
  return UsageError;
}

// Like every value option, this returns "" on success and the complaint otherwise, which
// ParseArguments passes back for Refuse. "all" pushes every kind in the table into Disabled.
std::string Disable(Options &Chosen, const std::string &Name) {
  if (Name == "all") {
    for (const KindInfo &Entry : KindTable())
      Chosen.Report.Disabled.push_back(Entry.Which);
    return "";
  }
  const std::optional<Kind> Which = KindNamed(Name);
  // Naming an error kind is refused with its own message, saying why, instead of being treated as
  // unknown.
  if (Which && IsError(*Which)) {
    // Built by appending: GCC 12 warns, wrongly, of overlapping copies in a chain of + that
    // starts with a literal.
    std::string Why(1, '\'');
    return Why.append(ForText(Name)).append("' is an error and cannot be left out");
  }
  if (Which) {
    Chosen.Report.Disabled.push_back(*Which);
    return "";
  }
  // The list in the message comes from WarningNames, so it names only warnings, followed by "all".
  return "no warning of the kind '" + ForText(Name) + "'; the kinds are " + WarningNames() +
         ", and all";
}

std::string Limit(Options &Chosen, const std::string &Number) {
  // At most nine digits keeps the value below 10^9, so std::stoul cannot throw or overflow here; a
  // sign, a blank or an empty value is refused before it is reached.
  if (Number.empty() || Number.size() > 9 ||
      Number.find_first_not_of("0123456789") != std::string::npos)
    return "--max-diagnostics needs a number, not '" + ForText(Number) + "'";
  Chosen.Report.MaxDiagnostics = std::stoul(Number);
  return "";
}

std::string ColorChoice(Options &Chosen, const std::string &Choice) {
  if (Choice != "auto" && Choice != "always" && Choice != "never")
    return "--color takes auto, always or never, not '" + ForText(Choice) + "'";
  Chosen.Color = Choice;
  return "";
}

// Only an empty name is refused here; names that must not be written over are checked later, by
// RefuseOutputs in Run.
std::string PictureName(Options &Chosen, const std::string &Name) {
  if (Name.empty())
    return "--svg needs the name of the picture to write";
  Chosen.Picture = Name;
  return "";
}

std::string CopyName(Options &Chosen, const std::string &Name) {
  if (Name.empty())
    return "--fix needs the name of the copy to write";
  Chosen.Copy = Name;
  return "";
}

// The options that take a value, as --NAME=VALUE or --NAME VALUE.
struct ValueOption {
  const char *Name;
  // Stores the value in Options and returns "" or the complaint.
  std::string (*Apply)(Options &, const std::string &);
};
// Each argument is matched against this list in order, in both its --NAME=VALUE and its --NAME
// VALUE form.
const ValueOption ValueOptions[] = {{"--svg", PictureName},
                                    {"--fix", CopyName},
                                    {"--max-diagnostics", Limit},
                                    {"--color", ColorChoice},
                                    {"--no-warn", Disable}};

// One option at Argv[Index], which may take the next argument as its value.
std::string Option(int Argc, char **Argv, int &Index, Options &Chosen) {
  // Only the spaced value form below may move Index, to take the next argument.
  const std::string Argument = Argv[Index];
  if (Argument == "-h" || Argument == "--help") {
    // Help goes to standard output with the kinds appended; a failed write ends with OutputError
    // in place of 0.
    Chosen.Exit = ToStream(StandardStream::Output, Usage + Kinds()) == 0 ? 0 : OutputError;
  } else if (Argument == "--version") {
    Chosen.Exit = ToStream(StandardStream::Output,
                           std::string("taldevon-explain ") + TALDEVON_VERSION + "\n") == 0
                      ? 0
                      : OutputError;
  } else if (Argument == "--json") {
    Chosen.Json = true;
  } else if (Argument.rfind("-Wno-", 0) == 0) {
    return Disable(Chosen, Argument.substr(5));
  } else {
    for (const ValueOption &Known : ValueOptions) {
      const std::string Name = Known.Name;
      // The "=" form takes the rest of the argument, which may be empty and is then refused by the
      // option's Apply; "--color=never" applies "never".
      if (Argument.rfind(Name + "=", 0) == 0)
        return Known.Apply(Chosen, Argument.substr(Name.size() + 1));
      if (Argument != Name)
        continue;
      // The spaced form takes the next argument, moving Index past it so ParseArguments does not
      // see it again; at the end of the arguments there is no value to take.
      if (++Index == Argc)
        return Name + " needs a value";
      return Known.Apply(Chosen, Argv[Index]);
    }
    return "unknown option '" + ForText(Argument) + "'";
  }
  return "";
}

// "" when the arguments make sense, and what is wrong with them otherwise.
std::string ParseArguments(int Argc, char **Argv, Options &Chosen) {
  bool OptionsEnded = false;
  // The loop ends as soon as Exit is set, so arguments after --help or --version are not checked.
  for (int Index = 1; Index < Argc && Chosen.Exit < 0; ++Index) {
    const std::string Argument = Argv[Index];
    // A lone "-" is not an option, since an option needs more than one character; it becomes the
    // file name, which Run reads as standard input. After "--" every argument is a file name.
    const bool IsOption = !OptionsEnded && Argument.size() > 1 && Argument[0] == '-';
    if (IsOption && Argument == "--") {
      OptionsEnded = true;
    } else if (IsOption) {
      if (std::string Wrong = Option(Argc, Argv, Index, Chosen); !Wrong.empty())
        return Wrong;
    } else if (Chosen.FileGiven) {
      return "one rectangle file at a time; '" + ForText(Argument) + "' is one too many";
    } else {
      Chosen.FileName = Argument;
      Chosen.FileGiven = true;
    }
  }
  return "";
}

// Colour as compilers give it: on a terminal unless NO_COLOR asks for none, or when asked.
bool UseColor(const std::string &Choice, StandardStream Report) {
  // Only "auto" looks further: colour then needs NO_COLOR unset or empty, the report's stream on a
  // terminal, and TERM not "dumb".
  if (Choice != "auto")
    return Choice == "always";
  const char *NoColor = std::getenv("NO_COLOR");
  const char *Term = std::getenv("TERM");
  return (NoColor == nullptr || *NoColor == '\0') && Host->IsTerminal(Report) &&
         !(Term != nullptr && std::strcmp(Term, "dumb") == 0);
}

// A report written piece by piece to a standard stream, which remembers its first failure.
class StreamSink final : public ReportSink {
public:
  explicit StreamSink(StandardStream Stream) : To(Stream) {}
  // After the first failure nothing more is written, and Failure keeps that first code for the
  // caller.
  void Write(const std::string &Text) override {
    if (Failure == 0)
      Failure = ToStream(To, Text);
  }
  std::int32_t Failure = 0;

private:
  StandardStream To;
};

// A file written through the host's file services, as the job writes its result.
class FileSink final : public ReportSink {
public:
  // The file is opened on construction; if the host refuses, Failure holds its code, Open stays
  // false and every Write does nothing.
  explicit FileSink(const std::string &Path) {
    Failure = Host->CreateOrReplace(Path.c_str(), &Handle);
    Open = Failure == 0;
  }
  ~FileSink() { Close(); }
  FileSink(const FileSink &) = delete;
  FileSink &operator=(const FileSink &) = delete;
  void Write(const std::string &Text) override {
    if (Failure == 0)
      Failure = Host->WriteBytes(Handle, reinterpret_cast<const std::uint8_t *>(Text.data()),
                                 static_cast<std::int32_t>(Text.size()));
  }
  // The handle is released at most once however often Close is called, and the destructor calls it
  // too; a write failure outranks a release failure, so the first fault is the one reported.
  std::int32_t Close() {
    if (Open) {
      Open = false;
      const std::int32_t Released = Host->ReleaseFile(Handle);
      Failure = Failure != 0 ? Failure : Released;
    }
    return Failure;
  }
  std::int32_t Failure = 0;

private:
  FileHandle Handle = 0;
  bool Open = false;
};

// An adapter with the plain-function form CopyChanged takes: Context must point at a ReportSink.
// It always returns 0, so a failure is read from the sink's Failure afterwards.
std::int32_t WriteToSink(void *Context, const std::uint8_t *Bytes, std::int32_t Count) {
  auto &Sink = *static_cast<ReportSink *>(Context);
  Sink.Write(std::string(reinterpret_cast<const char *>(Bytes), static_cast<std::size_t>(Count)));
  return 0;
}

// Writes the copy with its changes through the host; "" when it is written whole, else why not.
std::string WriteCopy(const std::string &Target, const Source &Changed) {
  // A copy on standard output has no file to close; its failure is CopyChanged's code if it has
  // one, else the stream's.
  if (Target == "-") {
    StreamSink Out(StandardStream::Output);
    const std::int32_t Code = CopyChanged(Changed, WriteToSink, &Out);
    return Code != 0 ? HostWords(Code) : Out.Failure != 0 ? HostWords(Out.Failure) : "";
  }
  FileSink Out(Target);
  if (Out.Failure != 0)
    return HostWords(Out.Failure);
  const std::int32_t Code = CopyChanged(Changed, WriteToSink, &Out);
  const std::int32_t Closed = Out.Close();
  // CopyChanged's code is reported before the close's, but the file is closed either way.
  return Code != 0 ? HostWords(Code) : Closed != 0 ? HostWords(Closed) : "";
}

void Complain(const std::string &What) {
  ToStream(StandardStream::Error, "taldevon-explain: " + What + "\n");
}

// The copy with every proven fix, then its own explanation in place of the file's; the status
// tells whether anything changed.
int FixInto(const Options &Chosen, Explained &What, Progress &Shows, bool &Changed) {
  // Writing the copy reads the file once more with its changes, which a pipe or standard input
  // cannot give.
  if (!What.Found.Rereadable) {
    Complain("cannot write the copy '" + ForText(Chosen.Copy) + "': '" + ForText(What.Shown) +
             "' cannot be read a second time (it is not a regular file)");
    return OutputError;
  }
  // The copy keeps the original's Source and only takes the changes, so the same input bytes are
  // read again with the fixes applied.
  Source Fixed = What.From;
  Fixed.Changes = ChangesForCopy(What, &Shows);
  // Changed only counts when the whole run succeeds, since Run returns a failure status without
  // adding FixedStatus.
  Changed = !Fixed.Changes.empty();
  if (const std::string Why = WriteCopy(Chosen.Copy, Fixed); !Why.empty()) {
    Complain("cannot write the copy '" + ForText(Chosen.Copy) + "': " + Why +
             "; what was written of it is incomplete");
    return OutputError;
  }
  // The copy on standard output cannot be read back: the same bytes are read from the file with
  // the changes, which is what was written.
  What = Chosen.Copy == "-" ? ExplainSource(Fixed, "<standard output>", &Shows)
                            : ExplainSource(Source{Chosen.Copy}, Chosen.Copy, &Shows);
  // From here on What describes the copy, so the report, the picture and the status are all of the
  // copy.
  return 0;
}

int WritePictureOf(const Options &Chosen, const Explained &What) {
  // The second argument tells the region whether the job reaches a result.
  const CoveredRegion Region = DecideCoveredRegion(What.Found.Rectangles, !What.Decided.Stops);
  if (Chosen.Picture == "-") {
    StreamSink Out(StandardStream::Output);
    WritePicture(Out, What.Shown, What.Decided, What.Found.Rectangles, Region);
    if (Out.Failure == 0)
      return 0;
    Complain("cannot write the picture: " + HostWords(Out.Failure));
    return OutputError;
  }
  // The picture file is closed even when opening failed, so the one code from Close covers
  // opening, writing and releasing.
  FileSink Out(Chosen.Picture);
  if (Out.Failure == 0)
    WritePicture(Out, What.Shown, What.Decided, What.Found.Rectangles, Region);
  if (const std::int32_t Failure = Out.Close()) {
    Complain("cannot write the picture '" + ForText(Chosen.Picture) + "': " + HostWords(Failure) +
             "; what was written of it is incomplete");
    return OutputError;
  }
  return 0;
}

int WriteReport(const Options &Chosen, const Explained &What, StandardStream To,
                std::size_t &Warnings) {
  // Colour is decided for the stream the report really goes to, so a report on standard error is
  // coloured by whether standard error is a terminal.
  StreamSink Out(To);
  ReportOptions Shown = Chosen.Report;
  Shown.Color = UseColor(Chosen.Color, To);
  if (Chosen.Json) {
    JsonReport Json(Out, What.Shown, Shown);
    Diagnose(What, Json);
    // The warning count comes from the report, after -Wno-KIND, and goes into the exit status.
    Warnings = Json.Warnings();
  } else {
    TextReport Text(Out, What.Shown, What.Found.Excerpts, Shown);
    Diagnose(What, Text);
    Warnings = Text.Warnings();
  }
  if (Out.Failure == 0)
    return 0;
  Complain("cannot write the report: " + HostWords(Out.Failure));
  return OutputError;
}

int Run(Options &Chosen) {
  // "-" means standard input; the Source then gets no name and the flag for input.
  const bool FromInput = Chosen.FileName == "-";
  const Source Input{FromInput ? std::string() : Chosen.FileName, FromInput};
  // Outputs that would land on the read file or the job's files are refused as a usage error
  // before anything is read or written.
  if (const std::string Why = RefuseOutputs(Chosen.Picture, Chosen.Copy, Input); !Why.empty())
    return Refuse(Why);
  // When the picture or the copy goes to standard output, the report moves to standard error so
  // the two do not mix.
  const bool OnOutput = Chosen.Picture == "-" || Chosen.Copy == "-";
  // Progress is shown only when standard error is a terminal, and cleared before the report is
  // written.
  Progress Shows(Host->IsTerminal(StandardStream::Error));
  Explained What = ExplainSource(Input, FromInput ? "<standard input>" : Chosen.FileName, &Shows);
  bool Changed = false;
  // With --fix the copy's explanation replaces the file's, so everything below reports on the
  // copy.
  int Failed = Chosen.Copy.empty() ? 0 : FixInto(Chosen, What, Shows, Changed);
  Shows.Clear();
  std::size_t Warnings = 0;
  // std::max keeps a failure once one has happened, and the picture is still attempted after the
  // report fails.
  Failed = std::max(Failed, WriteReport(Chosen, What,
                                        OnOutput ? StandardStream::Error : StandardStream::Output,
                                        Warnings));
  // A file the job cannot open gives no picture: there is nothing to draw.
  if (!Chosen.Picture.empty() && !(What.Decided.Stops && What.Decided.StopCheck == Check::Open))
    Failed = std::max(Failed, WritePictureOf(Chosen, What));
  if (Failed != 0)
    return Failed;
  // Only with no output failure does the explanation's own status stand; a change by --fix adds
  // 10, so warnings left in the copy give 1 + 10 = 11.
  return ExplainStatus(What.Decided, Warnings) + (Changed ? FixedStatus : 0);
}

} // namespace

int main(int Argc, char **Argv) {
  // The host is set up before parsing, since even a usage error is written through it.
  PrepareProcess();
  const ScopedHost Native(ExplainerServices());
  Options Chosen;
  if (const std::string Wrong = ParseArguments(Argc, Argv, Chosen); !Wrong.empty())
    return Refuse(Wrong);
  // Exit is set only by --help or --version, whose text is already written; no file is read then.
  if (Chosen.Exit >= 0)
    return Chosen.Exit;
  return Run(Chosen);
}
