#include "endtoend/ProgramRunner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Report.h"

namespace endtoend {

std::string FromEnvironment(const char *Name, const std::string &Otherwise) {
  const char *Value = std::getenv(Name);
  return Value != nullptr && *Value != '\0' ? std::string(Value) : Otherwise;
}

const Program &ProgramUnderTest() {
  static const Program Chosen{FromEnvironment("TALDEVON_PROGRAM", TALDEVON_EXE),
                              FromEnvironment("TALDEVON_LAUNCHER")};
  return Chosen;
}

Program ExplainerUnderTest(std::vector<std::string> Arguments) {
  const std::string Path = FromEnvironment("TALDEVON_EXPLAIN_PROGRAM");
  if (Path.empty())
    return Program{TALDEVON_EXPLAIN_EXE, "", std::move(Arguments)};
  return Program{Path, FromEnvironment("TALDEVON_LAUNCHER"), std::move(Arguments)};
}

std::optional<Program> ReferenceProgram() {
  std::string Path = FromEnvironment("TALDEVON_REFERENCE_PROGRAM");
  if (Path.empty())
    return std::nullopt;
  return Program{Path, ""};
}

HostKind ProgramHost() {
  static const HostKind Kind = [] {
    std::string Name = FromEnvironment("TALDEVON_HOST", "linux");
    if (Name == "linux")
      return HostKind::Linux;
    if (Name == "windows")
      return HostKind::Windows;
    // A misspelt host would silently test against the wrong error codes.
    throw std::invalid_argument("TALDEVON_HOST must be linux or windows, not " + Name);
  }();
  return Kind;
}

ProgramRun RunProgramIn(const fs::path &Dir, const Program &Which, const Launch &How) {
  int OutPipe[2] = {-1, -1}, ErrPipe[2], InPipe[2] = {-1, -1};
  // Close-on-exec: a program started meanwhile (another run, a holder) must not keep them open.
  if (pipe2(ErrPipe, O_CLOEXEC) != 0 ||
      (How.Output != StandardOutput::Closed && How.Output != StandardOutput::File &&
       pipe2(OutPipe, O_CLOEXEC) != 0) ||
      (How.Feed && pipe2(InPipe, O_CLOEXEC) != 0))
    throw std::runtime_error("pipe failed");
  if (How.Output == StandardOutput::ReaderGone) {
    close(OutPipe[0]);
    OutPipe[0] = -1;
  }
  // Built before the fork: no allocation in the child.
  const std::string DirName = Dir.string();
  const std::string InputName = How.Input.empty() ? "/dev/null" : How.Input;
  const std::string OutputName = How.OutputFile;
  std::vector<char *> Argv;
  if (!Which.Launcher.empty())
    Argv.push_back(const_cast<char *>(Which.Launcher.c_str()));
  Argv.push_back(const_cast<char *>(Which.Path.c_str()));
  for (const std::string &Argument : Which.Arguments)
    Argv.push_back(const_cast<char *>(Argument.c_str()));
  Argv.push_back(nullptr);
  pid_t Child = fork();
  if (Child < 0)
    throw std::runtime_error("fork failed");
  if (Child == 0) {
    // Whatever this test process ignores or blocks (a test runner may ignore SIGPIPE) must not
    // reach the program: a shell would give it the defaults.
    for (int Signal = 1; Signal < NSIG; ++Signal)
      signal(Signal, SIG_DFL);
    sigset_t None;
    sigemptyset(&None);
    sigprocmask(SIG_SETMASK, &None, nullptr);
    int Null = InPipe[0] >= 0 ? InPipe[0] : open(InputName.c_str(), O_RDONLY);
    if (chdir(DirName.c_str()) != 0 || Null < 0 || dup2(Null, STDIN_FILENO) < 0 ||
        dup2(ErrPipe[1], STDERR_FILENO) < 0)
      _exit(127);
    if (How.Output == StandardOutput::Closed)
      close(STDOUT_FILENO);
    else if (How.Output == StandardOutput::DeviceFull || How.Output == StandardOutput::File) {
      // Opened after the change of folder, as a shell in that folder opens it.
      const int Target = How.Output == StandardOutput::File
                             ? open(OutputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                             : open("/dev/full", O_WRONLY);
      if (Target < 0 || dup2(Target, STDOUT_FILENO) < 0)
        _exit(127);
    } else if (dup2(OutPipe[1], STDOUT_FILENO) < 0)
      _exit(127);
    // Only the three standard descriptors go on, whatever this process holds open.
    if (close_range(3, ~0u, 0) != 0)
      for (int Fd = 3; Fd < 1024; ++Fd)
        close(Fd);
    for (auto [Resource, Bytes] : {std::pair{RLIMIT_FSIZE, How.FileSizeLimit},
                                   std::pair{RLIMIT_AS, How.AddressSpaceLimit}}) {
      const rlimit Limit{Bytes.value_or(0), Bytes.value_or(0)};
      if (Bytes && setrlimit(Resource, &Limit) != 0)
        _exit(127);
    }
    // The launcher is looked up on PATH like a command; the program itself is a path.
    if (Which.Launcher.empty())
      execv(Argv[0], Argv.data());
    else
      execvp(Argv[0], Argv.data());
    _exit(127);
  }
  if (OutPipe[1] >= 0)
    close(OutPipe[1]);
  close(ErrPipe[1]);
  std::thread Feeder;
  if (How.Feed) {
    close(InPipe[0]);
    Feeder = std::thread([&How, Writer = InPipe[1]] {
      // Blocked in this thread alone: a write to a pipe without a reader then just fails.
      sigset_t Broken;
      sigemptyset(&Broken);
      sigaddset(&Broken, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &Broken, nullptr);
      How.Feed(Writer);
      close(Writer);
    });
  }
  if (How.WhileRunning)
    How.WhileRunning(Child);

  ProgramRun Run;
  // Both pipes are drained together so that a program filling one cannot stall on the other.
  pollfd Pipes[2] = {{OutPipe[0], POLLIN, 0}, {ErrPipe[0], POLLIN, 0}};
  std::string *Sinks[2] = {&Run.Out, &Run.Err};
  int Open = OutPipe[0] >= 0 ? 2 : 1;
  int Status = 0;
  bool Ended = false;
  while (Open > 0) {
    // Once the program has ended, all it wrote is in the pipes: the reading stops when they
    // are empty, even if a process it started (a Wine service, say) still holds them open.
    if (!Ended && waitpid(Child, &Status, WNOHANG) == Child)
      Ended = true;
    int Ready = poll(Pipes, 2, Ended ? 0 : 50);
    if (Ready < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    if (Ready == 0) {
      if (Ended)
        break;
      continue;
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

  while (!Ended && waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
  }
  // The program has ended, and with it the pipe's reading end: the feeder's writes fail now.
  if (Feeder.joinable())
    Feeder.join();
  if (WIFEXITED(Status))
    Run.ExitCode = WEXITSTATUS(Status);
  return Run;
}

ScratchDir::ScratchDir() {
  std::string Template = (fs::temp_directory_path() / "taldevon-e2e-XXXXXX").string();
  if (mkdtemp(Template.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  Root = Template;
}

ScratchDir::~ScratchDir() {
  std::error_code Ignored;
  fs::remove_all(Root, Ignored); // does not follow symlinks, so /dev/full is safe
}

void ScratchDir::Write(const char *Name, const std::string &Bytes) const {
  std::ofstream File(Root / Name, std::ios::binary);
  File.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  if (!File)
    throw std::runtime_error("cannot write scratch file");
}

std::optional<std::string> ScratchDir::Read(const char *Name) const {
  if (!fs::is_regular_file(Root / Name))
    return std::nullopt;
  std::ifstream File(Root / Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

std::string ReportAddress(const std::string &Out, int Number) {
  std::optional<report::StopReport> Report = report::Parse(Out);
  EXPECT_TRUE(Report.has_value()) << "not one stop report: " << testing::PrintToString(Out);
  if (!Report)
    return {};
  EXPECT_EQ(Report->Number, Number);
  return Report->Address;
}

} // namespace endtoend
