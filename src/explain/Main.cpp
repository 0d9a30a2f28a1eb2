// taldevon-explain: what the job would make of a rectangle file, and why. Reads; never writes
// anything but the picture it is asked for.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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
    "beside the value the job writes (modulo 2^32). Nothing is written; Taldevon.SOL is never\n"
    "touched.\n"
    "\n"
    "  --json                 print one JSON object instead of the text report\n"
    "  --svg PICTURE, --svg=PICTURE\n"
    "                         also draw the rectangles and the covered region into the SVG\n"
    "                         file PICTURE, on the grid of distinct coordinates\n"
    "  -Wno-KIND, --no-warn=KIND\n"
    "                         leave out the warnings of KIND (the kind in brackets after a\n"
    "                         warning; all for every kind)\n"
    "  --max-diagnostics=N    show at most N diagnostics (0: no limit, the default)\n"
    "  --color=auto|always|never\n"
    "                         colour on a terminal (auto, the default, unless NO_COLOR is set)\n"
    "  -h, --help             print this text\n"
    "  --version              print the version\n"
    "  --                     what follows is the file, even if it starts with -\n"
    "\n"
    "Exit status: 0 the job would write a result and no warning is left; 1 the same with\n"
    "warnings; 2 the job would stop (a missing or unreadable file included); 3 a usage error;\n"
    "4 the report or the picture could not be written (the report's first line, when it could\n"
    "be written, still says what the job would do).\n";

int Refuse(const std::string &Why) {
  std::fprintf(stderr, "taldevon-explain: %s\n%s; --help for more\n", Why.c_str(), Synopsis);
  return UsageError;
}

bool SameFile(const std::string &First, const std::string &Second) {
  namespace fs = std::filesystem;
  std::error_code Error;
  if (fs::equivalent(First, Second, Error))
    return true;
  // Made absolute first: a name none of whose parts exist would otherwise stay relative.
  fs::path FirstPath = fs::weakly_canonical(fs::absolute(First, Error), Error);
  fs::path SecondPath = fs::weakly_canonical(fs::absolute(Second, Error), Error);
  return !Error && FirstPath == SecondPath;
}

bool NamesResultFile(const std::string &Path) {
  std::string Name = std::filesystem::path(Path).filename().string();
  // Windows folds case in names: taldevon.sol is the result file there too.
  for (char &Letter : Name)
    if (Letter >= 'a' && Letter <= 'z')
      Letter = static_cast<char>(Letter - 'a' + 'A');
  return Name == "TALDEVON.SOL";
}

struct Options {
  std::string FileName = "Taldevon.DAT";
  std::string Picture;
  bool Json = false;
  std::string Color = "auto";
  ReportOptions Report;
};

bool StartsWith(const std::string &Text, const char *Prefix) { return Text.rfind(Prefix, 0) == 0; }

// Gives "" when the arguments make sense, and what is wrong with them otherwise; Exit is set
// when there is nothing left to do but end with it.
std::string ParseArguments(int Argc, char **Argv, Options &Chosen, int &Exit) {
  bool FileGiven = false, OptionsEnded = false;
  for (int Index = 1; Index < Argc; ++Index) {
    const std::string Argument = Argv[Index];
    if (!OptionsEnded && (Argument == "-h" || Argument == "--help")) {
      std::fputs(Usage, stdout);
      Exit = 0;
      return "";
    }
    if (!OptionsEnded && Argument == "--version") {
      std::printf("taldevon-explain %s\n", TALDEVON_VERSION);
      Exit = 0;
      return "";
    }
    if (!OptionsEnded && Argument == "--") {
      OptionsEnded = true;
    } else if (!OptionsEnded && Argument == "--json") {
      Chosen.Json = true;
    } else if (!OptionsEnded && (Argument == "--svg" || StartsWith(Argument, "--svg="))) {
      if (Argument == "--svg" && ++Index == Argc)
        return "--svg needs the name of the picture to write";
      Chosen.Picture = Argument == "--svg" ? Argv[Index] : Argument.substr(6);
      if (Chosen.Picture.empty())
        return "--svg needs the name of the picture to write";
    } else if (!OptionsEnded &&
               (StartsWith(Argument, "-Wno-") || StartsWith(Argument, "--no-warn="))) {
      const std::string Kind = Argument.substr(StartsWith(Argument, "-Wno-") ? 5 : 10);
      const std::vector<std::string> &Kinds = WarningKinds();
      if (Kind == "all")
        Chosen.Report.Disabled = Kinds;
      else if (std::find(Kinds.begin(), Kinds.end(), Kind) != Kinds.end())
        Chosen.Report.Disabled.push_back(Kind);
      else
        return "no warning of the kind '" + Kind +
               "'; the kinds are the ones in brackets after a warning";
    } else if (!OptionsEnded && StartsWith(Argument, "--max-diagnostics=")) {
      const std::string Number = Argument.substr(18);
      if (Number.empty() || Number.size() > 9 ||
          Number.find_first_not_of("0123456789") != std::string::npos)
        return "--max-diagnostics needs a number: " + Argument;
      Chosen.Report.MaxDiagnostics = std::stoul(Number);
    } else if (!OptionsEnded && StartsWith(Argument, "--color")) {
      Chosen.Color = Argument.size() > 8 ? Argument.substr(8) : "";
      if (Chosen.Color != "auto" && Chosen.Color != "always" && Chosen.Color != "never")
        return "--color takes auto, always or never: " + Argument;
    } else if (!OptionsEnded && Argument.size() > 1 && Argument[0] == '-') {
      return "unknown option " + Argument;
    } else if (FileGiven) {
      return "one rectangle file at a time; " + Argument + " is one too many";
    } else {
      Chosen.FileName = Argument;
      FileGiven = true;
    }
  }
  return "";
}

// Colour as compilers give it: on a terminal unless NO_COLOR asks for none, or when asked.
bool UseColor(const std::string &Choice) {
  if (Choice != "auto")
    return Choice == "always";
  const char *NoColor = std::getenv("NO_COLOR");
  const char *Term = std::getenv("TERM");
  return (NoColor == nullptr || *NoColor == '\0') && OutputIsColorTerminal() &&
         !(Term != nullptr && std::strcmp(Term, "dumb") == 0);
}

// Writes the picture; "" when it is written, else the host's words for why not.
std::string WritePicture(const std::string &Path, const std::string &Drawn) {
  errno = 0;
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  if (!Out)
    return errno != 0 ? std::strerror(errno) : "it cannot be opened";
  Out.write(Drawn.data(), static_cast<std::streamsize>(Drawn.size()));
  Out.close();
  if (!Out)
    return errno != 0 ? std::strerror(errno) : "it cannot be written";
  return "";
}

} // namespace

int main(int Argc, char **Argv) {
  Options Chosen;
  int Exit = -1;
  if (const std::string Wrong = ParseArguments(Argc, Argv, Chosen, Exit); !Wrong.empty())
    return Refuse(Wrong);
  if (Exit >= 0)
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? Exit : OutputError;
  const bool FromInput = Chosen.FileName == "-";
  const std::string Shown = FromInput ? "<standard input>" : Chosen.FileName;
  if (FromInput && StandardInputName() == nullptr)
    return Refuse("reading standard input (-) is not supported on this system; name a file");
  if (!Chosen.Picture.empty() && (NamesResultFile(Chosen.Picture) ||
                                  (!FromInput && SameFile(Chosen.Picture, Chosen.FileName))))
    return Refuse("the picture " + Chosen.Picture +
                  " would overwrite the rectangle or result file");
  Chosen.Report.Color = UseColor(Chosen.Color);

  Explanation Explained = ExplainFile(FromInput ? StandardInputName() : Chosen.FileName.c_str());
  DropDisabledWarnings(Explained, Chosen.Report);
  const std::string Report =
      Chosen.Json ? JsonReport(Shown, Explained) : TextReport(Shown, Explained, Chosen.Report);
  int Status = ExplainStatus(Explained);
  errno = 0;
  if (std::fwrite(Report.data(), 1, Report.size(), stdout) != Report.size() ||
      std::fflush(stdout) != 0) {
    std::fprintf(stderr, "taldevon-explain: cannot write the report: %s\n",
                 errno != 0 ? std::strerror(errno) : "the output refused it");
    Status = OutputError;
  }
  // A file the job cannot open gives no picture: there is nothing to draw.
  if (!Chosen.Picture.empty() && !(Explained.Stops && Explained.StopCheck == Check::Open)) {
    if (const std::string Why = WritePicture(Chosen.Picture, SvgPicture(Shown, Explained));
        !Why.empty()) {
      std::fprintf(stderr, "taldevon-explain: cannot write the picture %s: %s\n",
                   Chosen.Picture.c_str(), Why.c_str());
      Status = OutputError;
    }
  }
  return Status;
}
