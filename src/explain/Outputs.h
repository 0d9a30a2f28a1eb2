// Where the explainer may write what it is asked for, a picture or a fixed copy: never over the
// file it explains, nor over the job's own files (in the current folder, or beside the file
// explained), whatever name, letter case or link reaches them; and a name that is the very file
// standard output is on is standard output. Decided before anything is opened for writing.
#pragma once

#include <string>

#include "explain/Collect.h"

// "" when both may be written (an empty one is not asked for), else why not, for people. Turns
// a name that is standard output's file into "-".
std::string RefuseOutputs(std::string &Picture, std::string &Copy, const Source &Input);
