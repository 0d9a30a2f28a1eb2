// The union-area cases with published answers in the shared folder beside the project: a
// folder a case, holding its Taldevon.DAT and, as expected.SOL, the Taldevon.SOL it calls for.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace external {

namespace fs = std::filesystem;

constexpr const char *CaseRectangles = "Taldevon.DAT";
constexpr const char *CaseAnswer = "expected.SOL";

// The case folders under Root, sorted; none when Root is absent, as it is in a checkout alone.
inline std::vector<fs::path> CaseFolders(const fs::path &Root) {
  std::vector<fs::path> Folders;
  std::error_code Error;
  for (const fs::directory_entry &Entry : fs::directory_iterator(Root, Error))
    if (fs::exists(Entry.path() / CaseRectangles) && fs::exists(Entry.path() / CaseAnswer))
      Folders.push_back(Entry.path());
  std::sort(Folders.begin(), Folders.end());
  return Folders;
}

inline std::string ReadBytes(const fs::path &Path) {
  std::ifstream File(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

} // namespace external
