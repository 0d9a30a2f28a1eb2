// Holds taldevon-explain to what the job does: in a folder that holds a Taldevon.DAT, run the
// explainer (--json) and then the built job, both as a user's shell would start them, and
// require the predicted result, or the predicted stop number and check, to be what the job did.
//
// The job's report names its check by an address; which address stands for which check is
// learned once per job program from one small fixture of each kind.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ExplainKit.h"
#include "MiniJson.h"
#include "support/Report.h"

namespace explain {

// What the job did: a result, or a stop with its number and the address of its check.
struct JobAction {
  bool Stops = false;
  int Number = 0;
  std::string Address;
  std::string Result; // the decimal digits written to Taldevon.SOL
};

inline JobAction RunJob(const fs::path &Dir, const std::string &Job) {
  ProgramRun Run = RunIn(Dir, Job);
  JobAction Action;
  if (Run.Out.empty()) {
    EXPECT_EQ(Run.ExitCode, 0);
    std::string Written = ReadFileBytes(Dir / "Taldevon.SOL").value_or("");
    EXPECT_GE(Written.size(), 3u);
    EXPECT_EQ(Written.substr(Written.size() < 2 ? 0 : Written.size() - 2), "\r\n");
    Action.Result = Written.size() >= 2 ? Written.substr(0, Written.size() - 2) : Written;
    return Action;
  }
  std::optional<report::StopReport> Report = report::Parse(Run.Out);
  EXPECT_TRUE(Report.has_value()) << testing::PrintToString(Run.Out);
  Action.Stops = true;
  if (Report) {
    Action.Number = Report->Number;
    Action.Address = Report->Address;
  }
  EXPECT_EQ(Run.ExitCode, Action.Number);
  return Action;
}

// The address each check of this job program reports, from one fixture per check.
inline const std::map<std::string, std::string> &CheckAddresses(const std::string &Job) {
  static std::map<std::string, std::map<std::string, std::string>> Learned;
  auto Found = Learned.find(Job);
  if (Found != Learned.end())
    return Found->second;
  std::map<std::string, std::string> Addresses;
  // The creation's fixture finds a folder where the result file goes.
  const std::pair<const char *, const char *> Fixtures[] = {
      {"open", nullptr}, {"count", "x\n"}, {"corner", "1\nx 0 1 1\n"}, {"create", "1\n0 0 1 1\n"}};
  for (const auto &[Check, Bytes] : Fixtures) {
    ScratchFolder Dir;
    if (Bytes != nullptr)
      Dir.Write("Taldevon.DAT", Bytes);
    if (std::string(Check) == "create")
      fs::create_directory(Dir.Folder() / "Taldevon.SOL");
    JobAction Action = RunJob(Dir.Folder(), Job);
    EXPECT_TRUE(Action.Stops) << "the fixture for the " << Check << " check did not stop the job";
    Addresses[Check] = Action.Address;
  }
  return Learned[Job] = Addresses;
}

// The check's address category: both corners of a rectangle share one check in the job.
inline std::string CheckCategory(const std::string &Key) {
  return Key == "first-corner" || Key == "second-corner" ? "corner" : Key;
}

// Runs the explainer and then the job in Dir, which holds the rectangle file as Taldevon.DAT,
// and requires them to agree. Label names the case in a failure. Agreed, when given, receives
// the explainer's JSON once it has been read.
inline void ExpectJobAgrees(const fs::path &Dir, const std::string &Label, const std::string &Job,
                            const std::string &Explainer, minijson::Value *Agreed = nullptr) {
  SCOPED_TRACE(Label);
  std::optional<std::string> ResultBefore = ReadFileBytes(Dir / "Taldevon.SOL");
  ProgramRun Explained = RunIn(Dir, Explainer, {"--json"});
  ASSERT_EQ(ReadFileBytes(Dir / "Taldevon.SOL"), ResultBefore)
      << "the explainer touched Taldevon.SOL";
  minijson::Value Prediction;
  try {
    Prediction = minijson::Parse(Explained.Out);
  } catch (const std::exception &Error) {
    FAIL() << Error.what() << " in " << Explained.Out;
  }
  if (Agreed != nullptr)
    *Agreed = Prediction;
  bool PredictsStop = Prediction["outcome"].Text == "stop";
  ASSERT_TRUE(PredictsStop || Prediction["outcome"].Text == "result");

  const std::map<std::string, std::string> &Addresses = CheckAddresses(Job);
  JobAction Action = RunJob(Dir, Job);
  ASSERT_EQ(Action.Stops, PredictsStop) << Explained.Out;
  if (!PredictsStop) {
    EXPECT_EQ(Explained.ExitCode == 0 || Explained.ExitCode == 1, true) << Explained.ExitCode;
    EXPECT_EQ(std::to_string(Prediction["result"].Unsigned()), Action.Result) << Explained.Out;
    return;
  }
  EXPECT_EQ(Explained.ExitCode, 2);
  EXPECT_EQ(Prediction["stop"].Integer(), Action.Number) << Explained.Out;
  std::string Category = CheckCategory(Prediction["check"].Text);
  auto Address = Addresses.find(Category);
  ASSERT_NE(Address, Addresses.end())
      << "no fixture gives the address of the " << Category << " check";
  EXPECT_EQ(Address->second, Action.Address)
      << "predicted the " << Category << " check; " << Explained.Out;
}

// In an end-to-end test: holds the explainer to the job under test on the rectangle file in
// Dir. Only a Linux build of the job shares the explainer's host, and so its error numbers.
inline void ExpectExplainerAgreesWithProgramUnderTest(const fs::path &Dir,
                                                      const std::string &Label) {
  const endtoend::Program &Job = endtoend::ProgramUnderTest();
  if (!Job.Launcher.empty() || endtoend::ProgramHost() != endtoend::HostKind::Linux)
    return;
  ExpectJobAgrees(Dir, Label, Job.Path, TALDEVON_EXPLAIN_EXE);
}

} // namespace explain
