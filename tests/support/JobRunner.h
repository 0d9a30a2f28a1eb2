// The one way tests run the whole job in this process: on a FakeHost, from a fresh start, with
// the files, faults and read sizes a case asks for; the outcome comes back as data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/FakeHost.h"

struct JobSetup {
  std::optional<std::string> Rectangles =
      {};                                    // Taldevon.DAT's bytes; nothing: there is no such file
  std::optional<std::string> OldResult = {}; // a Taldevon.SOL left by an earlier run
  std::vector<HostFault> Faults = {};
  std::int32_t ReadLimit = 1 << 30; // the most bytes one read hands out
  bool ReadByLine = false;          // a read stops after a line feed
  bool ResultOnDevice = false;      // Taldevon.SOL is a character device, which keeps nothing
};

struct JobOutcome {
  std::int32_t ExitCode;
  std::string Output;                // what reached standard output
  std::optional<std::string> Result; // Taldevon.SOL afterwards, if there is one
  std::string Rectangles;            // Taldevon.DAT afterwards
  std::vector<std::string> Writes;   // each write to a file
  std::vector<HostCall> Calls;       // every file call, in order

  int CountOf(HostCall Call) const;
};

JobOutcome RunJobInProcess(const JobSetup &Setup);

// Puts the checked status and the stop state back to their start values, for tests that drive
// the text file themselves.
void ResetTextFileState();

// Puts every table of the job, its text file and the stop state back to their start values.
void ResetJobState();
