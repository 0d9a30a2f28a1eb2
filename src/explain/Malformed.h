// Why a token the job reads as one number is not a valid number, for people. Whether it is one,
// and where it goes wrong, is the text file's to say (ConvertToken); this only puts it in words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "explain/Explain.h"

struct MalformedReason {
  std::string Reason; // "'3.5' is not a valid number: ..."; the token's bytes raw
  std::string Help;   // the fix, where it is certain; empty otherwise
  std::optional<FixIt> Fix;
};

// The run of non-separators a token starts, as far as it is known: its length, its first bytes
// and its last ones.
struct RunText {
  std::uint64_t Length;
  std::string Head;
  std::string Tail;
};

// Token is what the job takes as one number (at most 32 bytes), at Offset in the file; Run is
// the same token as the file holds it, which may go on past them.
MalformedReason WhyMalformed(const std::string &Token, const RunText &Run, std::uint64_t Offset);
