// What a peer program shares: the programs the job is measured against end to end. A peer run
// with a file prints "area seconds" (seconds from opening the file to the area); run with no
// argument it does what the job does instead, reads Taldevon.DAT in the current folder and
// writes the area to Taldevon.SOL, one line ending in CR LF, so that taldevon_timejob times it
// as a whole process exactly as it times the job.
//
// The file: the count, then four numbers a rectangle, all of them signed 32-bit decimals
// separated by white space. A peer exits 1 on a file it cannot read that way.
#pragma once

#include <cstdint>
#include <vector>

#include "support/Rectangle.h"

using PeerArea = std::uint32_t (*)(const std::vector<Rectangle> &Rectangles);

// The whole of a peer's main: Name for its messages, Area the union area modulo 2^32.
int RunPeer(int Argc, char **Argv, const char *Name, PeerArea Area);
