// The result file's creation, foreseen where the file explained is the job's own: the job reads
// Taldevon.DAT from its folder and writes Taldevon.SOL beside it, so only a file of that name
// can be the job's own, and only then does the creation belong to what the job would do.
#include <algorithm>
#include <string_view>

#include "common/JobFiles.h"
#include "explain/Collect.h"

namespace {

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

} // namespace

void ForeseeResultFile(const char *Name, Facts &Found) {
  std::string_view Folder;
  if (!IsTheJobsFile(Name, Folder))
    return;
  Found.ResultChecked = true;
  const std::string Result = std::string(Folder) + ResultFileName;
  bool Certain = true;
  Found.ResultCode = Host->PredictCreate(Result.c_str(), &Certain);
  Found.ResultCertain = Certain;
  if (Found.ResultCode != 0) {
    char Words[256];
    Host->DescribeError(Found.ResultCode, Words, sizeof Words);
    Found.ResultWords = Words;
  }
}
