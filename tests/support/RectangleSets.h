// Rectangle sets for the tests and the benchmarks: seeded random shapes that stress the area,
// the tall columns that stress the marking, and the file that holds a set, written and read.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/Rectangle.h"

// The rectangle file for these rectangles, one per line, LF line ends.
std::string RectangleFileText(const std::vector<Rectangle> &Rectangles);

// The rectangles of a file in that plain form (the count's line, then four decimal numbers on
// each rectangle's line; CR LF too). Throws std::runtime_error when the file is missing or
// short, or a number is not a 32-bit decimal: this is not the job's reading, only a way to load
// a set.
std::vector<Rectangle> RectanglesFromFile(const std::string &Path);

enum class RectangleShape {
  Crowded,    // small coordinates, much overlap
  Wide,       // coordinates over the whole 32-bit range
  NearLimits, // coordinates close to both 32-bit limits, totals that wrap
  Nested,     // each inside the one before
  Identical,  // one rectangle repeated
  Lattice,    // rectangles sharing edges on a grid
  Reversed,   // corners in every order, some of zero width or height
  Tiny        // many rectangles of few cells each
};
std::vector<Rectangle> RandomRectangles(RectangleShape Shape, int Count, std::mt19937 &Random);

// Count rectangles, each one y interval thick and Count x intervals long, in columns of their
// own with an empty column between neighbours, in random order. Every cell each one covers
// is new, so the union is the plain sum of their areas. 1 <= Count <= 10^8.
std::vector<Rectangle> TallColumns(std::int64_t Count, std::mt19937_64 &Random);
