// A host double: files live in memory, every call is logged, and any call can be made to fail.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Host.h"

// Thrown by the double's EndProcess so that a test regains control when the job ends.
struct ProcessEnded {
  std::int32_t Code;
};

enum class HostCall {
  OpenExisting,
  CreateOrReplace,
  ReadBytes,
  WriteBytes,
  ReleaseFile,
  KindOfFile,
  // The explainer's queries.
  DescribeError,
  WriteStream,
  IsTerminal,
  TerminalColumns,
  OpenStandardInput,
  CanReadPast,
  SameFile,
  IsStreamFile,
  FinalName,
  PredictCreate
};

// A failed call gives Code where it gives a code. One that gives none fails as a host that
// cannot tell: KindOfFile says Unknown, DescribeError has no words (""), the questions say
// false or 0.
struct HostFault {
  HostCall Call;
  int Occurrence;          // 1 = the first call of that kind
  std::int32_t Code;       // the error code it gives (0 stands for 1: a failure is never 0)
  bool Persistent = false; // fail every later call of that kind too
};

class FakeHost {
public:
  // The name under which Files holds standard input's bytes (none there: an empty input).
  static constexpr const char *StandardInput = "<standard input>";

  std::map<std::string, std::string> Files;
  std::map<std::string, FileKind> Kinds; // files absent here are ordinary disk files
  std::vector<std::string> Directories;
  std::string Output;                    // what reached standard output through the job's call
  std::vector<std::size_t> OutputWrites; // the size of each write to standard output
  std::vector<std::string> Writes;       // each write to a file, as one string
  std::vector<HostCall> Calls;           // every call that can fail, in order
  std::vector<HostFault> Faults;
  std::int32_t ReadLimit = 1 << 30; // the most bytes one read hands out
  bool ReadByLine = false;          // a read stops after a line feed

  // The explainer's queries. Streams holds what WriteStream wrote to each stream.
  std::map<StandardStream, std::string> Streams;
  std::map<StandardStream, std::int32_t> TerminalWidths; // the terminals, by their columns
  std::int32_t Predicted = 0;                            // what PredictCreate says
  bool PredictedCertain = true;

  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost &) = delete;
  FakeHost &operator=(const FakeHost &) = delete;

  int CountOf(HostCall Call) const;

  // Internal to the double.
  std::int32_t FaultFor(HostCall Call);
  struct OpenFile {
    std::string Name;
    std::size_t Position = 0;
    bool Open = true;
  };
  std::vector<OpenFile> Handles;

private:
  // The host the double stands in for comes back on every way out, a failed assertion's too.
  ScopedHost Replacement;
};
