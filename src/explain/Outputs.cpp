#include "explain/Outputs.h"

#include <string_view>
#include <vector>

#include "common/JobFiles.h"
#include "explain/Escape.h"
#include "platform/Host.h"

namespace {

// The explainer runs on hosts whose names take either slash.
constexpr std::string_view PathSeparators = "/\\";

std::string Folder(const std::string &Path) {
  const std::size_t Slash = Path.find_last_of(PathSeparators);
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

std::string Upper(std::string_view Name) {
  std::string Out(Name);
  for (char &Letter : Out)
    if (Letter >= 'a' && Letter <= 'z')
      Letter = static_cast<char>(Letter - 'a' + 'A');
  return Out;
}

// Hosts that fold letter case in names take taldevon.sol for the result file too.
bool NamesJobFile(const std::string &Path) {
  const std::size_t Slash = Path.find_last_of(PathSeparators);
  const std::string Name = Upper(Slash == std::string::npos ? Path : Path.substr(Slash + 1));
  return Name == Upper(RectangleFileName) || Name == Upper(ResultFileName);
}

// The entry an open of Path would reach, links followed; Path itself where that cannot be told.
std::string Reached(const std::string &Path) {
  char Final[4096];
  if (Host->FinalName(Path.c_str(), Final, sizeof Final) != 0)
    return Path;
  return Final;
}

std::string Refused(const char *What, const std::string &Target, const Source &Input) {
  if (Target.empty() || Target == "-")
    return "";
  // Built by appending: GCC 12 warns, wrongly, of overlapping copies in a chain of + that
  // starts with a literal.
  std::string Quoted = What;
  Quoted.append(" '").append(ForText(Target)).append("'");
  std::string Overwrites = Quoted;
  Overwrites.append(" would overwrite a file the job uses (")
      .append(RectangleFileName)
      .append(" or ")
      .append(ResultFileName)
      .append(")");
  if (NamesJobFile(Target) || NamesJobFile(Reached(Target)))
    return Overwrites;
  const bool Explained = Input.StandardInput
                             ? Host->IsStreamFile(Target.c_str(), StandardStream::Input)
                             : Host->SameFile(Target.c_str(), Input.Name.c_str());
  if (Explained)
    return Quoted + " is the file being explained";
  std::vector<std::string> Folders = {""};
  if (!Input.StandardInput && !Folder(Input.Name).empty())
    Folders.push_back(Folder(Input.Name));
  for (const std::string &Where : Folders)
    for (const char *Name : {RectangleFileName, ResultFileName})
      if (Host->SameFile(Target.c_str(), (Where + Name).c_str()))
        return Overwrites;
  return "";
}

} // namespace

std::string RefuseOutputs(std::string &Picture, std::string &Copy, const Source &Input) {
  for (std::string *Target : {&Picture, &Copy})
    if (!Target->empty() && *Target != "-" &&
        Host->IsStreamFile(Target->c_str(), StandardStream::Output))
      Target->assign(1, '-'); // assigning the literal draws a false -Wrestrict from GCC 12
  if (!Copy.empty() && Input.StandardInput)
    return "--fix reads the file a second time to copy it, and standard input cannot be read "
           "again: name the file";
  if (Picture == "-" && Copy == "-")
    return "--svg and --fix cannot both write to standard output";
  if (!Picture.empty() && !Copy.empty() &&
      (Picture == Copy || Host->SameFile(Picture.c_str(), Copy.c_str())))
    return "the picture and the copy cannot be the same file";
  if (std::string Why = Refused("the picture", Picture, Input); !Why.empty())
    return Why;
  return Refused("the copy", Copy, Input);
}
