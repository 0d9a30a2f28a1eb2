// taldevon-explain: what the job would make of a rectangle file, and why. Reads; never writes
// anything but the picture it is asked for.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "explain/Explain.h"

namespace {

constexpr int UsageError = 3;

const char Usage[] =
    "usage: taldevon-explain [--json] [--svg PICTURE] [FILE]\n"
    "\n"
    "Reads FILE (default: Taldevon.DAT in the current folder) exactly as the taldevon job reads\n"
    "its rectangle file and tells what the job would do with it: the first line gives the\n"
    "result it would write to Taldevon.SOL, or the run-time error it would stop with and the\n"
    "check that stops it. Then come diagnostics, FILE:LINE:COLUMN: error|warning: message,\n"
    "for whatever in the file reads differently from how it looks (carriage returns without a\n"
    "line feed, a count that leaves rectangles unread, missing numbers, tokens longer than 32\n"
    "characters, a Ctrl-Z, reversed or empty rectangles, extra numbers, an area that wraps),\n"
    "and last the exact area beside the value the job writes (modulo 2^32).\n"
    "Nothing is written; Taldevon.SOL is never touched.\n"
    "\n"
    "  --json           print one JSON object instead of the text report\n"
    "  --svg PICTURE    also draw the rectangles and the covered region into the SVG file\n"
    "                   PICTURE, on the grid of distinct coordinates\n"
    "  --help           print this text\n"
    "\n"
    "Exit status: 0 the job would write a result and nothing called for a warning; 1 the same\n"
    "with warnings; 2 the job would stop (a missing or unreadable file included); 3 a usage\n"
    "error or a picture that could not be written.\n";

int Refuse(const std::string &Why) {
  std::fprintf(stderr,
               "taldevon-explain: %s\nusage: taldevon-explain [--json] [--svg PICTURE] [FILE]; "
               "--help for more\n",
               Why.c_str());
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

} // namespace

int main(int Argc, char **Argv) {
  std::string FileName = "Taldevon.DAT";
  std::string Picture;
  bool Json = false, FileGiven = false;
  for (int Index = 1; Index < Argc; ++Index) {
    std::string Argument = Argv[Index];
    if (Argument == "--help") {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (Argument == "--json") {
      Json = true;
    } else if (Argument == "--svg") {
      if (++Index == Argc)
        return Refuse("--svg needs the name of the picture to write");
      Picture = Argv[Index];
      if (Picture.empty())
        return Refuse("--svg needs the name of the picture to write");
    } else if (Argument.size() > 1 && Argument[0] == '-') {
      return Refuse("unknown option " + Argument);
    } else if (FileGiven) {
      return Refuse("one rectangle file at a time; " + Argument + " is one too many");
    } else {
      FileName = Argument;
      FileGiven = true;
    }
  }
  if (!Picture.empty() && (NamesResultFile(Picture) || SameFile(Picture, FileName)))
    return Refuse("the picture " + Picture + " would overwrite the rectangle or result file");

  Explanation Explained = ExplainFile(FileName.c_str());
  std::string Report = Json ? JsonReport(FileName, Explained) : TextReport(FileName, Explained);
  std::fwrite(Report.data(), 1, Report.size(), stdout);
  std::fflush(stdout);

  if (!Picture.empty()) {
    std::string Drawn = SvgPicture(FileName, Explained);
    std::ofstream Out(Picture, std::ios::binary | std::ios::trunc);
    Out.write(Drawn.data(), static_cast<std::streamsize>(Drawn.size()));
    Out.close();
    if (!Out) {
      std::fprintf(stderr, "taldevon-explain: cannot write the picture %s\n", Picture.c_str());
      return UsageError;
    }
  }
  return ExplainStatus(Explained);
}
