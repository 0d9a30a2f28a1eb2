// Rectangle files with the faults people make and the reading rules meet at their edges: a
// table of hostile ones, each made for one edge, and seeded random ones with several faults at
// once. For the tests that hold the job, the explainer and the explainer's fixes to the rules.
#pragma once

#include <random>
#include <string>
#include <vector>

struct NamedFile {
  const char *Name;
  std::string Bytes;
};

// Lone carriage returns and CR LF, the end-of-file mark with text after it, a byte-order mark,
// runs longer than a token, counts of zero, below zero, beyond the capacity and 35 characters
// long, rectangles spread over lines, malformed lines before good ones, and files that tempt a
// fix that would make the job go worse.
const std::vector<NamedFile> &HostileRectangleFiles();

// A rectangle file of a few rectangles with random faults: a count off by a little, zero,
// negative, in hexadecimal or padded past a token's length; extra numbers; malformed tokens;
// long runs; rectangles spread over lines; lone carriage returns or CR LF; an end-of-file mark
// with or without text after it; a byte-order mark; a rectangle cut short at the end.
std::string FaultyRectangleFile(std::mt19937 &Random);
