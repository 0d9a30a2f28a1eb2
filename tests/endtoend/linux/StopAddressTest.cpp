// The address in a stop report leads to the source line of the check that stopped the job, by
// the addr2line command the README gives: the job keeps its line tables in every build type,
// Release included, and the address is the right offset into its image.
#include <gtest/gtest.h>

#if defined(__linux__)

#include <cstdio>
#include <sstream>
#include <string>

#include <unistd.h>

#include "endtoend/ProgramRunner.h"

namespace {

using namespace endtoend;

// The command's path as a shell would find it on PATH; "" when there is none.
std::string FindOnPath(const char *Command) {
  std::stringstream Folders(FromEnvironment("PATH"));
  std::string Folder;
  while (std::getline(Folders, Folder, ':'))
    if (!Folder.empty() && access((fs::path(Folder) / Command).c_str(), X_OK) == 0)
      return (fs::path(Folder) / Command).string();
  return "";
}

// Whether addr2line's answer names a line of a source file of the program: PATH/src/...:LINE.
bool IsSourceLine(const std::string &Answer) {
  const std::size_t Colon = Answer.rfind(':');
  if (Colon == std::string::npos || Colon + 1 >= Answer.size() || Answer[Colon + 1] < '1' ||
      Answer[Colon + 1] > '9')
    return false;
  const std::string File = Answer.substr(0, Colon);
  const bool Source = File.ends_with(".cpp") || File.ends_with(".h");
  return Source && File.find("/src/") != std::string::npos;
}

TEST(StopAddress, LeadsToASourceLineOfTheJob) {
  const std::string Addr2line = FindOnPath("addr2line");
  if (Addr2line.empty())
    GTEST_SKIP() << "no addr2line on PATH (Debian: binutils)";
  struct Case {
    const char *Name;
    const char *Rectangles; // nullptr: no rectangle file
    int Number;
  } Cases[] = {
      {"malformed count", "x\n", 106},
      {"malformed corner", "1\n0 0 4 4.5\n", 106},
      {"count beyond the capacity", "10001\n", 201},
      {"no rectangle file", nullptr, 2},
  };
  for (const Case &C : Cases) {
    ScratchDir Dir;
    if (C.Rectangles != nullptr)
      Dir.Write(DatName, C.Rectangles);
    const std::string Address = ReportAddress(Dir.Run().Out, C.Number);
    if (Address.empty())
      continue; // ReportAddress has said why
    // One byte back: the address is the call's return address, which may lie on the next line.
    char Inside[32];
    std::snprintf(Inside, sizeof Inside, "%llx", std::stoull(Address, nullptr, 16) - 1);
    ProgramRun Lookup =
        RunProgramIn(Dir.Folder(), Program{Addr2line, "", {"-e", ProgramUnderTest().Path, Inside}});
    EXPECT_EQ(Lookup.ExitCode, 0) << C.Name << ": " << Lookup.Err;
    // Without line tables, or at a wrong offset, addr2line answers "??:0" or "??:?".
    EXPECT_TRUE(IsSourceLine(Lookup.Out))
        << C.Name << ": address " << Address << " gives " << Lookup.Out;
  }
}

} // namespace

#endif // defined(__linux__)
