// What every test of the explainer needs: a scratch folder, the built programs started as a
// user's shell starts them, the file bytes they leave, and the words looked for in what they
// say. One copy here, for every test file (ExplainInProcess.h adds the explainer in process).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "endtoend/ProgramRunner.h"

namespace explain {

namespace fs = std::filesystem;
using endtoend::ProgramRun;
using ScratchFolder = endtoend::ScratchDir;

// Program with Arguments in Dir, started as the end-to-end tests start every program.
inline ProgramRun RunIn(const fs::path &Dir, const std::string &Program,
                        const std::vector<std::string> &Arguments = {},
                        const endtoend::Launch &How = {}) {
  return endtoend::RunProgramIn(Dir, endtoend::Program{Program, "", Arguments}, How);
}

// The built explainer in Dir.
inline ProgramRun Explain(const ScratchFolder &Dir, const std::vector<std::string> &Arguments,
                          const endtoend::Launch &How = {}) {
  return RunIn(Dir.Folder(), TALDEVON_EXPLAIN_EXE, Arguments, How);
}

inline std::optional<std::string> ReadFileBytes(const fs::path &Path) {
  if (!fs::is_regular_file(Path))
    return std::nullopt;
  std::ifstream File(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

inline bool Holds(const std::string &Text, const std::string &Part) {
  return Text.find(Part) != std::string::npos;
}

inline std::size_t Occurrences(const std::string &Text, const std::string &Part) {
  std::size_t Count = 0;
  for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1))
    ++Count;
  return Count;
}

} // namespace explain
