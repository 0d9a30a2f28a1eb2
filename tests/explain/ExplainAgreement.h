// Holds taldevon-explain to what the job does: in a folder that holds a Taldevon.DAT, run the
// explainer (--json) and then the built job, both as a user's shell would start them, and
// require the predicted result, or the predicted stop number and check, to be what the job did.
//
// The job's report names its check by an address; which address stands for which check is
// learned once per job program from one small fixture of each kind.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MiniJson.h"

namespace explain {

namespace fs = std::filesystem;

struct ProgramRun {
  int ExitCode = -1; // -1 when the process did not exit on its own
  std::string Out;
  std::string Err;
};

// Program with Arguments in Dir: default signal actions, standard input from /dev/null, the
// two outputs captured, nothing else open.
inline ProgramRun RunIn(const fs::path &Dir, const std::string &Program,
                        const std::vector<std::string> &Arguments = {}) {
  int OutPipe[2], ErrPipe[2];
  if (pipe2(OutPipe, O_CLOEXEC) != 0 || pipe2(ErrPipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  const std::string DirName = Dir.string();
  std::vector<char *> Argv{const_cast<char *>(Program.c_str())};
  for (const std::string &Argument : Arguments)
    Argv.push_back(const_cast<char *>(Argument.c_str()));
  Argv.push_back(nullptr);
  pid_t Child = fork();
  if (Child < 0)
    throw std::runtime_error("fork failed");
  if (Child == 0) {
    // The test process may ignore or block signals; a user's shell starts with neither.
    sigset_t None;
    sigemptyset(&None);
    sigprocmask(SIG_SETMASK, &None, nullptr);
    signal(SIGPIPE, SIG_DFL);
    int Null = open("/dev/null", O_RDONLY);
    if (chdir(DirName.c_str()) != 0 || Null < 0 || dup2(Null, STDIN_FILENO) < 0 ||
        dup2(OutPipe[1], STDOUT_FILENO) < 0 || dup2(ErrPipe[1], STDERR_FILENO) < 0)
      _exit(127);
    if (Null > STDERR_FILENO)
      close(Null);
    execv(Argv[0], Argv.data());
    _exit(127);
  }
  close(OutPipe[1]);
  close(ErrPipe[1]);
  ProgramRun Run;
  pollfd Pipes[2] = {{OutPipe[0], POLLIN, 0}, {ErrPipe[0], POLLIN, 0}};
  std::string *Sinks[2] = {&Run.Out, &Run.Err};
  int Open = 2;
  while (Open > 0) {
    if (poll(Pipes, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    for (int Index = 0; Index < 2; ++Index) {
      if (Pipes[Index].fd < 0 || Pipes[Index].revents == 0)
        continue;
      char Chunk[4096];
      ssize_t Got = read(Pipes[Index].fd, Chunk, sizeof Chunk);
      if (Got > 0) {
        Sinks[Index]->append(Chunk, static_cast<std::size_t>(Got));
      } else if (Got == 0 || errno != EINTR) {
        close(Pipes[Index].fd);
        Pipes[Index].fd = -1;
        --Open;
      }
    }
  }
  for (const pollfd &Pipe : Pipes)
    if (Pipe.fd >= 0)
      close(Pipe.fd);
  int Status = 0;
  while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(Status))
    Run.ExitCode = WEXITSTATUS(Status);
  return Run;
}

// A fresh folder under the system's temporary folder, removed with all it holds.
class ScratchFolder {
public:
  ScratchFolder() {
    std::string Template = (fs::temp_directory_path() / "taldevon-explain-XXXXXX").string();
    if (mkdtemp(Template.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed");
    Root = Template;
  }
  ~ScratchFolder() {
    std::error_code Ignored;
    fs::remove_all(Root, Ignored);
  }
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;

  const fs::path &Folder() const { return Root; }
  void Write(const std::string &Name, const std::string &Bytes) const {
    std::ofstream File(Root / Name, std::ios::binary);
    File.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!File)
      throw std::runtime_error("cannot write scratch file");
  }

private:
  fs::path Root;
};

inline std::optional<std::string> ReadFileBytes(const fs::path &Path) {
  if (!fs::is_regular_file(Path))
    return std::nullopt;
  std::ifstream File(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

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
  EXPECT_EQ(Run.Out.size(), 32u) << testing::PrintToString(Run.Out);
  Action.Stops = true;
  Action.Number = std::atoi(Run.Out.substr(14, 3).c_str());
  Action.Address = Run.Out.substr(21, 8);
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
  const std::pair<const char *, const char *> Fixtures[] = {
      {"open", nullptr}, {"count", "x\n"}, {"corner", "1\nx 0 1 1\n"}};
  for (const auto &[Check, Bytes] : Fixtures) {
    ScratchFolder Dir;
    if (Bytes != nullptr)
      Dir.Write("Taldevon.DAT", Bytes);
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
// and requires them to agree. Label names the case in a failure.
inline void ExpectJobAgrees(const fs::path &Dir, const std::string &Label,
                            const std::string &Job, const std::string &Explainer) {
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
  ASSERT_NE(Address, Addresses.end()) << "no fixture gives the address of the " << Category
                                      << " check";
  EXPECT_EQ(Address->second, Action.Address)
      << "predicted the " << Category << " check; " << Explained.Out;
}

} // namespace explain
