// taldevon-explain: what the job would make of a rectangle file, and why. Reads; never writes
// anything but the picture it is asked for, and never over a file it reads or the job uses.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/JobFiles.h"
#include "explain/Escape.h"
#include "explain/Explain.h"
#include "platform/Host.h"

namespace {

constexpr int UsageError = 3;
// The explainer could not write what it was asked for: its report or its picture.
constexpr int OutputError = 4;

const char Synopsis[] = "usage: taldevon-explain [OPTIONS] [--] [FILE]";

const char Usage[] =
    "usage: taldevon-explain [OPTIONS] [--] [FILE]\n"
    "\n"
    "Reads FILE (default: Taldevon.DAT in the current folder; - for standard input) exactly as\n"
    "the taldevon job reads its rectangle file and tells what the job would do with it: the\n"
    "first line gives the result it would write to Taldevon.SOL, or the run-time error it would\n"
    "stop with and the check that stops it. Then come diagnostics in the form compilers use,\n"
    "FILE:LINE:COLUMN: error|warning: message [kind], each with its line of the file, notes on\n"
    "what follows from it and, where the fix is certain, a help line; last the exact area\n"
    "beside the value the job writes (modulo 2^32). Nothing is written but the picture asked\n"
    "for; Taldevon.SOL is never touched. Memory stays small whatever the size of the file.\n"
    "\n"
    "  --json                 print one JSON object instead of the text report\n"
    "  --svg PICTURE, --svg=PICTURE\n"
    "                         also draw the rectangles and the covered region into the SVG\n"
    "                         file PICTURE; - draws it on standard output, and the report\n"
    "                         then goes to standard error\n"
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
    "Exit status: 0 the job would write a result and no warning is left; 1 the same with\n"
    "warnings; 2 the job would stop (a missing or unreadable file included); 3 a usage error;\n"
    "4 the report or the picture could not be written (the report's first line, when it could\n"
    "be written, still says what the job would do).\n"
    "\n"
    "Kinds:\n";

struct Options {
  std::string FileName = RectangleFileName;
  bool FileGiven = false;
  std::string Picture;
  bool Json = false;
  std::string Color = "auto";
  ReportOptions Report;
  int Exit = -1; // set when there is nothing left to do but end with it
};

std::string Kinds() {
  std::string Text;
  for (const KindInfo &Entry : KindTable())
    Text += std::string("  ") + Entry.Name + (Entry.Level == Severity::Error ? " (error)" : "") +
            ": " + Entry.Description + "\n";
  return Text;
}

int Refuse(const std::string &Why) {
  std::fprintf(stderr, "taldevon-explain: %s\n%s; --help for more\n", Why.c_str(), Synopsis);
  return UsageError;
}

std::string Disable(Options &Chosen, const std::string &Kind) {
  if (Kind == "all") {
    for (const KindInfo &Entry : KindTable())
      Chosen.Report.Disabled.push_back(Entry.Which);
    return "";
  }
  if (const std::optional<::Kind> Which = WarningNamed(Kind)) {
    Chosen.Report.Disabled.push_back(*Which);
    return "";
  }
  return "no warning of the kind '" + ForText(Kind) + "'; the kinds are " + WarningNames() +
         ", and all";
}

std::string Limit(Options &Chosen, const std::string &Number) {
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

std::string PictureName(Options &Chosen, const std::string &Name) {
  if (Name.empty())
    return "--svg needs the name of the picture to write";
  Chosen.Picture = Name;
  return "";
}

// The options that take a value, as --NAME=VALUE or --NAME VALUE.
struct ValueOption {
  const char *Name;
  std::string (*Apply)(Options &, const std::string &);
};
const ValueOption ValueOptions[] = {{"--svg", PictureName},
                                    {"--max-diagnostics", Limit},
                                    {"--color", ColorChoice},
                                    {"--no-warn", Disable}};

// One option at Argv[Index], which may take the next argument as its value.
std::string Option(int Argc, char **Argv, int &Index, Options &Chosen) {
  const std::string Argument = Argv[Index];
  if (Argument == "-h" || Argument == "--help") {
    std::fputs(Usage, stdout);
    std::fputs(Kinds().c_str(), stdout);
    Chosen.Exit = 0;
  } else if (Argument == "--version") {
    std::printf("taldevon-explain %s\n", TALDEVON_VERSION);
    Chosen.Exit = 0;
  } else if (Argument == "--json") {
    Chosen.Json = true;
  } else if (Argument.rfind("-Wno-", 0) == 0) {
    return Disable(Chosen, Argument.substr(5));
  } else {
    for (const ValueOption &Known : ValueOptions) {
      const std::string Name = Known.Name;
      if (Argument.rfind(Name + "=", 0) == 0)
        return Known.Apply(Chosen, Argument.substr(Name.size() + 1));
      if (Argument != Name)
        continue;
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
  for (int Index = 1; Index < Argc && Chosen.Exit < 0; ++Index) {
    const std::string Argument = Argv[Index];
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

} // namespace

namespace {

// Colour as compilers give it: on a terminal unless NO_COLOR asks for none, or when asked.
bool UseColor(const std::string &Choice) {
  if (Choice != "auto")
    return Choice == "always";
  const char *NoColor = std::getenv("NO_COLOR");
  const char *Term = std::getenv("TERM");
  return (NoColor == nullptr || *NoColor == '\0') && OutputIsColorTerminal() &&
         !(Term != nullptr && std::strcmp(Term, "dumb") == 0);
}

bool NamesJobFile(const std::string &Path) {
  const std::size_t Slash = Path.find_last_of("/\\");
  std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
  // Windows folds case in names: taldevon.sol is the result file there too.
  for (char &Letter : Name)
    if (Letter >= 'a' && Letter <= 'z')
      Letter = static_cast<char>(Letter - 'a' + 'A');
  return Name == "TALDEVON.DAT" || Name == "TALDEVON.SOL";
}

// Why the picture may not be written where it is asked for; "" when it may.
std::string PictureRefused(const Options &Chosen, const char *Input) {
  if (Chosen.Picture.empty() || Chosen.Picture == "-")
    return "";
  if (NamesJobFile(Chosen.Picture))
    return "the picture '" + ForText(Chosen.Picture) + "' would overwrite a file the job uses (" +
           RectangleFileName + " or " + ResultFileName + ")";
  if (SameFile(Chosen.Picture.c_str(), Input))
    return "the picture '" + ForText(Chosen.Picture) + "' is the file being explained";
  return "";
}

std::string HostWords(std::int32_t Code) {
  char Words[256];
  DescribeError(Code, Words, sizeof Words);
  return ForText(Words);
}

// Writes the picture through the host's file services, as the job writes its result; "" when
// it is written, else the host's words for why not.
std::string WritePicture(const std::string &Path, const std::string &Drawn) {
  FileHandle Handle = 0;
  if (const std::int32_t Code = Host->CreateOrReplace(Path.c_str(), &Handle))
    return HostWords(Code);
  std::int32_t Code = 0;
  for (std::size_t Done = 0; Done < Drawn.size() && Code == 0;) {
    const auto Piece =
        static_cast<std::int32_t>(std::min<std::size_t>(Drawn.size() - Done, 1 << 20));
    Code = Host->WriteBytes(Handle, reinterpret_cast<const std::uint8_t *>(Drawn.data() + Done),
                            Piece);
    Done += static_cast<std::size_t>(Piece);
  }
  const std::int32_t Closed = Host->ReleaseFile(Handle);
  return Code != 0 ? HostWords(Code) : Closed != 0 ? HostWords(Closed) : "";
}

// A report written piece by piece to a standard stream, which remembers its first failure.
class StreamSink final : public ReportSink {
public:
  explicit StreamSink(std::FILE *Stream) : To(Stream) {}
  void Write(const std::string &Text) override {
    errno = 0;
    if (Failure == 0 && std::fwrite(Text.data(), 1, Text.size(), To) != Text.size())
      Failure = errno != 0 ? errno : EIO;
  }
  int Finish() {
    errno = 0;
    if (std::fflush(To) != 0 && Failure == 0)
      Failure = errno != 0 ? errno : EIO;
    return Failure;
  }

private:
  std::FILE *To;
  int Failure = 0;
};

} // namespace

int main(int Argc, char **Argv) {
  Options Chosen;
  if (const std::string Wrong = ParseArguments(Argc, Argv, Chosen); !Wrong.empty())
    return Refuse(Wrong);
  if (Chosen.Exit >= 0)
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? Chosen.Exit : OutputError;
  const bool FromInput = Chosen.FileName == "-";
  if (FromInput && StandardInputName() == nullptr)
    return Refuse("reading standard input (-) is not supported on this system; name a file");
  const char *Input = FromInput ? StandardInputName() : Chosen.FileName.c_str();
  if (const std::string Why = PictureRefused(Chosen, Input); !Why.empty())
    return Refuse(Why);
  const std::string Shown = FromInput ? "<standard input>" : Chosen.FileName;
  const bool PictureOnOutput = Chosen.Picture == "-";
  Chosen.Report.Color = !PictureOnOutput && UseColor(Chosen.Color);

  // Standard input is read from the descriptor the process holds, not opened again by name.
  HostServices Services = *Host;
  if (FromInput)
    Services.OpenExisting = [](const char *, FileHandle *Handle) {
      return OpenStandardInput(Handle);
    };
  const ScopedHost ReadingInput(Services);
  const Explanation Explained = ExplainFile(Input, ErrorIsTerminal());
  int Status = ExplainStatus(Explained, Chosen.Report);
  StreamSink Report(PictureOnOutput ? stderr : stdout);
  if (Chosen.Json)
    WriteJsonReport(Report, Shown, Explained, Chosen.Report);
  else
    WriteTextReport(Report, Shown, Explained, Chosen.Report);
  if (const int Failure = Report.Finish()) {
    std::fprintf(stderr, "taldevon-explain: cannot write the report: %s\n",
                 HostWords(Failure).c_str());
    Status = OutputError;
  }
  // A file the job cannot open gives no picture: there is nothing to draw.
  if (Chosen.Picture.empty() || (Explained.Stops && Explained.StopCheck == Check::Open))
    return Status;
  const std::string Drawn = SvgPicture(Shown, Explained);
  if (PictureOnOutput) {
    StreamSink Picture(stdout);
    Picture.Write(Drawn);
    if (const int Failure = Picture.Finish()) {
      std::fprintf(stderr, "taldevon-explain: cannot write the picture: %s\n",
                   HostWords(Failure).c_str());
      Status = OutputError;
    }
  } else if (const std::string Why = WritePicture(Chosen.Picture, Drawn); !Why.empty()) {
    std::fprintf(stderr, "taldevon-explain: cannot write the picture '%s': %s\n",
                 ForText(Chosen.Picture).c_str(), Why.c_str());
    Status = OutputError;
  }
  return Status;
}
