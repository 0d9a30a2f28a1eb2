// The explanation as a whole: the facts of the reading, the result file's creation foreseen
// where the file is the job's own, and the diagnostics decided from them.
#include "explain/Explain.h"

#include <algorithm>
#include <string_view>

#include "common/JobFiles.h"
#include "explain/Collect.h"
#include "platform/Host.h"

namespace {

// The job reads Taldevon.DAT from its folder and writes Taldevon.SOL beside it: only a file of
// that name can be the job's own.
#ifdef _WIN32
constexpr std::string_view PathSeparators = "/\\:";
#else
constexpr std::string_view PathSeparators = "/";
#endif

bool IsTheJobsFile(std::string_view Path, std::string_view &Folder) {
  const std::size_t Slash = Path.find_last_of(PathSeparators);
  const std::string_view Base = Slash == std::string_view::npos ? Path : Path.substr(Slash + 1);
  Folder = Slash == std::string_view::npos ? std::string_view() : Path.substr(0, Slash + 1);
  const std::string_view Name = RectangleFileName;
#ifdef _WIN32
  return Base.size() == Name.size() &&
         std::equal(Base.begin(), Base.end(), Name.begin(), [](char Left, char Right) {
           const auto Lower = [](char Letter) {
             return Letter >= 'A' && Letter <= 'Z' ? static_cast<char>(Letter - 'A' + 'a') : Letter;
           };
           return Lower(Left) == Lower(Right);
         });
#else
  return Base == Name;
#endif
}

void ForeseeResultFile(const char *Name, Facts &Found) {
  std::string_view Folder;
  if (Found.Stops || !IsTheJobsFile(Name, Folder))
    return;
  Found.ResultChecked = true;
  const std::string Result = std::string(Folder) + ResultFileName;
  bool Certain = true;
  Found.ResultCode = PredictCreate(Result.c_str(), &Certain);
  Found.ResultCertain = Certain;
  if (!Certain)
    Found.ResultUncertainty =
        "whether the job can create " + std::string(ResultFileName) +
        " is known only when it opens it (a FIFO waits for a reader, a device's driver decides, "
        "a shared folder may refuse another's file)";
}

} // namespace

Explanation ExplainFile(const char *Name, bool ShowProgress) {
  Explanation Out;
  Facts Found = CollectFile(Name, Out.Excerpts, ShowProgress);
  ForeseeResultFile(Name, Found);
  Diagnose(Found, Out);
  return Out;
}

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
  case Check::Create:
    return "create";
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
  case Check::Create:
    return std::string("the creation of ") + ResultFileName;
  case Check::None:
    break;
  }
  return "no check";
}

bool IsDisabled(const ReportOptions &Options, Kind Which) {
  return !IsError(Which) && std::find(Options.Disabled.begin(), Options.Disabled.end(), Which) !=
                                Options.Disabled.end();
}

std::size_t WarningCount(const Explanation &Explained, const ReportOptions &Options) {
  return static_cast<std::size_t>(std::count_if(
      Explained.Diagnostics.begin(), Explained.Diagnostics.end(), [&](const Diagnostic &Item) {
        return !IsError(Item.Which) && !IsDisabled(Options, Item.Which);
      }));
}

int ExplainStatus(const Explanation &Explained, const ReportOptions &Options) {
  if (Explained.Stops)
    return 2;
  return WarningCount(Explained, Options) > 0 ? 1 : 0;
}
