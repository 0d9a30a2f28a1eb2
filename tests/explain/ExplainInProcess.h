// The explainer run in this process, for the tests that look at its model rather than at what
// the program prints.
#pragma once

#include <optional>
#include <string>

#include "ExplainKit.h"
#include "explain/Explain.h"

namespace explain {

// The explanation of Bytes, in process, as the job's own Taldevon.DAT in a folder of its own.
inline Explanation ExplainBytes(const std::string &Bytes) {
  ScratchFolder Dir;
  Dir.Write("Taldevon.DAT", Bytes);
  return ExplainFile((Dir.Folder() / "Taldevon.DAT").c_str());
}

// What a message, a note or a help says, as one string.
inline std::string Words(const Message &Said) { return Format(Said); }
inline std::string Words(const std::optional<Message> &Said) {
  return Said ? Format(*Said) : std::string();
}

} // namespace explain
