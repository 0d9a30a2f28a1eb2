// Why a token the job reads as one number is not a valid number, for people.
#pragma once

#include <string>

struct MalformedReason {
  std::string Reason; // "'3.5' is not a valid number: ..."
  std::string Help;   // the fix, where it is certain; empty otherwise
};

// Token is what the job takes as one number, at most 32 bytes; Run is the same token as the file
// holds it, which may go on past them; AtStart says that it opens the file.
MalformedReason WhyMalformed(const std::string &Token, const std::string &Run, bool AtStart);

// Bytes a terminal or editor would not show as they are, as \xNN.
std::string Shown(const std::string &Text);
