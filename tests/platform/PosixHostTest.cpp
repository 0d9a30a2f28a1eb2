// The POSIX backend where the host itself misbehaves: writes accepted in part, interrupted or
// refused, and a process started without its standard descriptors or with signals that would
// end it on a failed write. And the looks the explainer takes without touching anything: at
// standard error, at an open file, at two names, and at what creating the result would give.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Host.h"
#include "platform/WriteAll.h"

namespace {

// The native host with the explainer's queries, as taldevon-explain puts it in place.
const HostServices &Explainer = ExplainerServices();

// A write call that takes at most Accept bytes at a time, with scripted interruptions and
// failures; Taken keeps what it accepted.
struct ScriptedWrite {
  std::string *Taken;
  std::size_t Accept;
  std::vector<int> Script; // per call: 0 accept, else fail with this errno, -1 accept nothing
  std::size_t Call = 0;

  ssize_t operator()(int, const void *Buffer, std::size_t Count) {
    int Step = Call < Script.size() ? Script[Call] : 0;
    ++Call;
    if (Step == -1)
      return 0;
    if (Step != 0) {
      errno = Step;
      return -1;
    }
    std::size_t Done = Count < Accept ? Count : Accept;
    Taken->append(static_cast<const char *>(Buffer), Done);
    return static_cast<ssize_t>(Done);
  }
};

TEST(WriteAll, ShortAndInterruptedWritesStillWriteEverything) {
  const std::string Result = "4294967295\r\n";
  const auto *Bytes = reinterpret_cast<const std::uint8_t *>(Result.data());
  struct Case {
    const char *What;
    std::size_t Accept;
    std::vector<int> Script;
    std::int32_t Code;   // what WriteAll gives
    std::string Written; // what reached the file
  };
  const Case Cases[] = {
      {"whole", 64, {}, 0, Result},
      {"one byte at a time", 1, {}, 0, Result},
      {"five bytes, interrupted, five more", 5, {0, EINTR, 0}, 0, Result},
      {"part, then the disk is full", 5, {0, ENOSPC}, ENOSPC, "42949"},
      {"part, then nothing and no error", 7, {0, -1}, EIO, "4294967"},
  };
  for (const Case &Each : Cases) {
    std::string Taken;
    ScriptedWrite Write{&Taken, Each.Accept, Each.Script};
    EXPECT_EQ(WriteAll(3, Bytes, static_cast<std::int32_t>(Result.size()), std::ref(Write)),
              Each.Code)
        << Each.What;
    EXPECT_EQ(Taken, Each.Written) << Each.What;
  }
}

// Runs Body in a child process and gives its exit code; the child's state cannot leak into the
// test process.
template <typename BodyFn> int InChild(BodyFn Body) {
  pid_t Child = fork();
  if (Child == 0)
    _exit(Body());
  int Status = 0;
  waitpid(Child, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

bool IsDevNull(int Fd) {
  struct stat Got, Null;
  return fstat(Fd, &Got) == 0 && stat("/dev/null", &Null) == 0 && Got.st_rdev == Null.st_rdev &&
         S_ISCHR(Got.st_mode);
}

TEST(PrepareProcess, ClosedStandardDescriptorsAreNeverHandedToAFile) {
  for (int Closed : {0, 1, 2}) {
    int Code = InChild([Closed] {
      close(Closed);
      PrepareProcess();
      if (!IsDevNull(Closed))
        return 1;
      // The next file opened must not become that standard descriptor.
      int File = open("/dev/zero", O_RDONLY);
      return File > 2 ? 0 : 2;
    });
    EXPECT_EQ(Code, 0) << "descriptor " << Closed << " closed at start";
  }
}

TEST(PrepareProcess, BrokenPipeIsAnErrorNotASignal) {
  int Code = InChild([] {
    int Pipe[2];
    if (pipe(Pipe) != 0)
      return 3;
    close(Pipe[0]);
    // The default action a shell gives, whatever this test process has: only PrepareProcess
    // may change it.
    signal(SIGPIPE, SIG_DFL);
    PrepareProcess();
    const std::uint8_t Byte = '0';
    return WriteAll(Pipe[1], &Byte, 1, write) == EPIPE ? 0 : 1;
  });
  EXPECT_EQ(Code, 0) << "128 + " << SIGPIPE << " is the signal's death";
}

namespace fs = std::filesystem;

// Removes Path with all it holds, whatever permissions a case left on its folders.
void RemoveTree(const fs::path &Path) {
  std::error_code Ignored;
  if (fs::is_directory(fs::symlink_status(Path, Ignored))) {
    fs::permissions(Path, fs::perms::owner_all, fs::perm_options::add, Ignored);
    std::vector<fs::path> Entries;
    for (fs::directory_iterator It(Path, Ignored), End; It != End; It.increment(Ignored))
      Entries.push_back(It->path());
    for (const fs::path &Entry : Entries)
      RemoveTree(Entry);
  }
  fs::remove(Path, Ignored);
}

// A fresh folder under the system's temporary one, the working folder for as long as it lives:
// the job names its result without a folder, so the cases do too.
class ScratchFolder {
public:
  ScratchFolder() {
    std::string Template = (fs::temp_directory_path() / "taldevon-host-XXXXXX").string();
    if (mkdtemp(Template.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed");
    Root = Template;
    Previous = fs::current_path();
    fs::current_path(Root);
  }
  ~ScratchFolder() {
    std::error_code Ignored;
    fs::current_path(Previous, Ignored);
    RemoveTree(Root);
  }
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;

  const fs::path &Folder() const { return Root; }

private:
  fs::path Root;
  fs::path Previous;
};

void MakeFile(const char *Name, const char *Bytes = "old result\r\n") {
  int Fd = open(Name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (Fd < 0)
    throw std::runtime_error(std::string("cannot make ") + Name);
  WriteAll(Fd, reinterpret_cast<const std::uint8_t *>(Bytes),
           static_cast<std::int32_t>(std::string(Bytes).size()), write);
  close(Fd);
}

void MakeFolder(const char *Name, mode_t Mode = 0777) {
  if (mkdir(Name, Mode) != 0)
    throw std::runtime_error(std::string("cannot make folder ") + Name);
}

void MakeLink(const char *Target, const char *Name) {
  if (symlink(Target, Name) != 0)
    throw std::runtime_error(std::string("cannot make link ") + Name);
}

// Each entry under the working folder, the folder itself included, with its kind, permissions,
// size and times of change: what a mere look must leave exactly as it found it.
std::vector<std::string> Snapshot() {
  std::vector<std::string> Entries;
  auto Add = [&Entries](const fs::path &Path) {
    struct stat Info;
    if (lstat(Path.c_str(), &Info) != 0)
      return;
    Entries.push_back(
        Path.string() + " mode " + std::to_string(Info.st_mode) + " size " +
        std::to_string(Info.st_size) + " changed " + std::to_string(Info.st_mtim.tv_sec) + "." +
        std::to_string(Info.st_mtim.tv_nsec) + " " + std::to_string(Info.st_ctim.tv_sec) + "." +
        std::to_string(Info.st_ctim.tv_nsec));
  };
  Add(".");
  std::error_code Ignored;
  for (fs::recursive_directory_iterator
           It(".", fs::directory_options::skip_permission_denied, Ignored),
       End;
       It != End; It.increment(Ignored))
    Add(It->path());
  std::sort(Entries.begin(), Entries.end());
  return Entries;
}

// What a child process with one standard stream on a given descriptor and the two others on
// /dev/null says of its streams: each stream's IsTerminal as a bit, and the columns of the
// stream asked about above them; 255 when the host cannot give the descriptor.
int StreamLooks(int (*Open)(), StandardStream Stream) {
  return InChild([Open, Stream] {
    const int Target = static_cast<int>(Stream); // Input, Output, Error are 0, 1, 2
    int Fd = Open();
    int Null = open("/dev/null", O_RDWR);
    if (Fd < 0 || Null < 0)
      return 255;
    for (int Each = 0; Each <= 2; ++Each)
      if (dup2(Each == Target ? Fd : Null, Each) < 0)
        return 255;
    int Looks = 0;
    for (StandardStream Each :
         {StandardStream::Input, StandardStream::Output, StandardStream::Error})
      if (Explainer.IsTerminal(Each))
        Looks |= 1 << static_cast<int>(Each);
    const std::int32_t Columns = Explainer.TerminalColumns(Stream);
    return Columns < 0 || Columns > 30 ? 254 : Looks | Columns << 3;
  });
}

TEST(IsTerminal, OnlyATerminalOnThatStreamCountsAndSaysItsColumns) {
  struct Case {
    const char *What;
    int (*Open)(); // what the stream is put on; -1 when the host cannot give it
    bool Terminal;
    std::int32_t Columns;
  };
  const Case Cases[] = {
      {"a terminal 30 columns wide",
       [] {
         int Master = -1, Slave = -1;
         winsize Size{};
         Size.ws_row = 24;
         Size.ws_col = 30;
         return openpty(&Master, &Slave, nullptr, nullptr, &Size) == 0 ? Slave : -1;
       },
       true, 30},
      // A terminal whose size nobody set: its width is unknown.
      {"a terminal of no size",
       [] {
         int Master = -1, Slave = -1;
         return openpty(&Master, &Slave, nullptr, nullptr, nullptr) == 0 ? Slave : -1;
       },
       true, 0},
      // A character device like a terminal, but no terminal.
      {"/dev/null", [] { return open("/dev/null", O_WRONLY); }, false, 0},
      {"a pipe",
       [] {
         int Pipe[2];
         return pipe(Pipe) == 0 ? Pipe[1] : -1;
       },
       false, 0},
      {"a file", [] { return open("progress.log", O_WRONLY | O_CREAT, 0666); }, false, 0},
  };
  ScratchFolder Scratch;
  const char *Unavailable = nullptr;
  for (const Case &Each : Cases)
    for (StandardStream Stream :
         {StandardStream::Input, StandardStream::Output, StandardStream::Error}) {
      const int Looks = StreamLooks(Each.Open, Stream);
      if (Looks == 255) {
        Unavailable = Each.What;
        continue;
      }
      const int Want = (Each.Terminal ? 1 << static_cast<int>(Stream) : 0) | Each.Columns << 3;
      EXPECT_EQ(Looks, Want) << "stream " << static_cast<int>(Stream) << " on " << Each.What
                             << " (bits 0 to 2: which streams are terminals; above: columns)";
    }
  if (Unavailable != nullptr)
    GTEST_SKIP() << "this host could not give " << Unavailable << " for a standard stream";
}

// The explainer writes its report and its picture through WriteStream: every byte reaches the
// stream, or the host's code comes back, on whichever stream; a reader gone or a file size limit
// is a code the explainer can report, never the end of the process.
TEST(WriteStream, EveryByteOrTheHostsCodeNeverASignal) {
  enum class Setup { Read, ReaderGone, SizeLimit };
  struct Case {
    const char *What;
    StandardStream Stream;
    Setup Arranged;
    std::int32_t Code;
  };
  const Case Cases[] = {
      {"standard output on a pipe", StandardStream::Output, Setup::Read, 0},
      {"standard error on a pipe", StandardStream::Error, Setup::Read, 0},
      {"standard output on a pipe whose reader has gone", StandardStream::Output, Setup::ReaderGone,
       EPIPE},
      {"standard error on a pipe whose reader has gone", StandardStream::Error, Setup::ReaderGone,
       EPIPE},
      {"standard output on a file past the size limit", StandardStream::Output, Setup::SizeLimit,
       EFBIG},
  };
  ScratchFolder Scratch;
  const std::string Bytes(5000, 'x'); // what a pipe takes at once
  for (const Case &Each : Cases) {
    const int Got = InChild([&Each, &Bytes] {
      // The default actions a shell gives, whatever this test process has: only PrepareProcess
      // may change them.
      signal(SIGPIPE, SIG_DFL);
      signal(SIGXFSZ, SIG_DFL);
      PrepareProcess();
      // The reader does not wait: bytes gone to another stream must fail the case, not hang it.
      int Pipe[2];
      if (pipe(Pipe) != 0 || fcntl(Pipe[0], F_SETFL, O_NONBLOCK) != 0)
        return 100;
      int To = Pipe[1];
      if (Each.Arranged == Setup::ReaderGone)
        close(Pipe[0]);
      if (Each.Arranged == Setup::SizeLimit) {
        To = open("limited", O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const rlimit Limit{100, 100};
        if (To < 0 || setrlimit(RLIMIT_FSIZE, &Limit) != 0)
          return 100;
      }
      if (dup2(To, static_cast<int>(Each.Stream)) < 0)
        return 100;
      const std::int32_t Code =
          Explainer.WriteStream(Each.Stream, reinterpret_cast<const std::uint8_t *>(Bytes.data()),
                                static_cast<std::int32_t>(Bytes.size()));
      if (Code != 0 || Each.Arranged != Setup::Read)
        return Code;
      std::string Arrived(Bytes.size() + 1, '\0');
      return read(Pipe[0], Arrived.data(), Arrived.size()) == static_cast<ssize_t>(Bytes.size()) &&
                     Arrived.compare(0, Bytes.size(), Bytes) == 0
                 ? 0
                 : 101;
    });
    EXPECT_EQ(Got, Each.Code) << Each.What << (Got == 101 ? ": not every byte arrived" : "")
                              << (Got > 128 ? ": ended by a signal" : "");
  }
}

// Whether a name is the file a standard stream is on: what the explainer asks before it writes
// a picture named like /dev/stdout, or reads standard input while writing a picture.
TEST(IsStreamFile, TheFileTheStreamIsOnByAnyNameAndNoOther) {
  ScratchFolder Scratch;
  MakeFile("out");
  MakeFile("copy"); // the same bytes in a file of its own
  ASSERT_EQ(link("out", "hard"), 0);
  MakeLink("out", "soft");
  struct Case {
    const char *What;
    int (*Open)(); // what the stream is put on
    const char *Name;
    StandardStream On;
    StandardStream Asked;
    bool Is;
  };
  const auto File = [] { return open("out", O_WRONLY); };
  const auto Pipe = [] {
    int Ends[2];
    return pipe(Ends) == 0 ? Ends[1] : -1;
  };
  const auto Null = [] { return open("/dev/null", O_WRONLY); };
  constexpr StandardStream Input = StandardStream::Input, Output = StandardStream::Output,
                           Error = StandardStream::Error;
  const Case Cases[] = {
      {"a file, by its name", File, "out", Output, Output, true},
      {"a file, by another spelling", File, "./out", Output, Output, true},
      {"a file, by a hard link", File, "hard", Output, Output, true},
      {"a file, by a symbolic link", File, "soft", Output, Output, true},
      {"a file, as /dev/stdout", File, "/dev/stdout", Output, Output, true},
      {"a file, as standard input", File, "out", Input, Input, true},
      {"a file, as standard error", File, "/dev/stderr", Error, Error, true},
      {"a file, asked of another stream", File, "out", Error, Output, false},
      {"a file, and a copy of it", File, "copy", Output, Output, false},
      {"a file, and a missing name", File, "missing", Output, Output, false},
      {"a pipe, as /dev/stdout", Pipe, "/dev/stdout", Output, Output, true},
      {"a pipe, and a file", Pipe, "out", Output, Output, false},
      {"/dev/null, by its name", Null, "/dev/null", Output, Output, true},
  };
  for (const Case &Each : Cases) {
    const int Got = InChild([&Each] {
      const int Fd = Each.Open();
      if (Fd < 0 || dup2(Fd, static_cast<int>(Each.On)) < 0)
        return 2;
      return Explainer.IsStreamFile(Each.Name, Each.Asked) ? 1 : 0;
    });
    EXPECT_EQ(Got, Each.Is ? 1 : 0) << Each.What;
  }
}

// The entry an open reaches at the end of the links, held to the open itself: the file it
// opens or creates is the one FinalName names, and where the open gives up, FinalName does too.
TEST(FinalName, TheEntryTheOpenReachesAtTheEndOfTheLinks) {
  ScratchFolder Scratch;
  MakeFile("plain");
  MakeLink("plain", "link");
  MakeLink("link", "chain");
  MakeLink((Scratch.Folder() / "plain").c_str(), "absolute");
  // A relative target starts from its link's folder, wherever the name of the link came from.
  MakeFolder("a");
  MakeFolder("b");
  MakeLink("../b/second", "a/first");
  MakeLink("third", "b/second");
  MakeLink("a", "folderlink");
  MakeLink("Taldevon.SOL", "picture.svg");
  MakeLink("loop", "loop");
  // n1 -> n2 -> ... -> n41 -> n42, which is missing: from n2 the 40 links Linux follows, from
  // n1 one more.
  const auto Numbered = [](int Index) {
    std::string Name = "n";
    return Name += std::to_string(Index);
  };
  for (int Index = 1; Index <= 41; ++Index)
    MakeLink(Numbered(Index + 1).c_str(), Numbered(Index).c_str());
  struct Case {
    const char *Name;
    std::int32_t Code;
    const char *Last; // the last part of the entry reached
  };
  const Case Cases[] = {
      {"plain", 0, "plain"},
      {"new", 0, "new"},
      {"link", 0, "plain"},
      {"chain", 0, "plain"},
      {"absolute", 0, "plain"},
      {"a/first", 0, "third"},
      {"folderlink/first", 0, "third"},
      {"picture.svg", 0, "Taldevon.SOL"},
      {"n2", 0, "n42"},
      {"n1", ELOOP, ""},
      {"loop", ELOOP, ""},
  };
  for (const Case &Each : Cases) {
    SCOPED_TRACE(Each.Name);
    char Final[PATH_MAX];
    const std::int32_t Code = Explainer.FinalName(Each.Name, Final, sizeof Final);
    EXPECT_EQ(Code, Each.Code);
    const int Fd = open(Each.Name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    EXPECT_EQ(Fd < 0 ? errno : 0, Each.Code) << "the open itself";
    if (Fd < 0)
      continue;
    struct stat Opened, Named;
    EXPECT_EQ(fs::path(Final).filename(), Each.Last) << Final;
    EXPECT_TRUE(Code == 0 && fstat(Fd, &Opened) == 0 && lstat(Final, &Named) == 0 &&
                Opened.st_dev == Named.st_dev && Opened.st_ino == Named.st_ino)
        << Final << " is not what the open reached";
    close(Fd);
  }
  char Short[5];
  EXPECT_EQ(Explainer.FinalName("link", Short, sizeof Short), ENAMETOOLONG) << "plain needs 6";
}

TEST(CanReadPast, OnlyARegularFileKeepsItsBytesForTheJob) {
  ScratchFolder Scratch;
  MakeFile("Taldevon.DAT");
  MakeFile("empty", "");
  MakeFolder("folder");
  ASSERT_EQ(mkfifo("fifo", 0666), 0);
  std::vector<int> Opened; // every descriptor a case opened, the other ends of pairs included
  auto Keep = [&Opened](int Fd) {
    Opened.push_back(Fd);
    return Fd;
  };
  struct Case {
    const char *What;
    std::function<int()> Open;
    bool Readable;
  };
  const Case Cases[] = {
      {"a regular file", [&] { return Keep(open("Taldevon.DAT", O_RDONLY)); }, true},
      {"an empty regular file", [&] { return Keep(open("empty", O_RDONLY)); }, true},
      // Not blocking, so that the open does not wait for a writer.
      {"a FIFO", [&] { return Keep(open("fifo", O_RDONLY | O_NONBLOCK)); }, false},
      {"a pipe",
       [&] {
         int Pipe[2];
         if (pipe(Pipe) != 0)
           return -1;
         Keep(Pipe[1]);
         return Keep(Pipe[0]);
       },
       false},
      {"a socket",
       [&] {
         int Pair[2];
         if (socketpair(AF_UNIX, SOCK_STREAM, 0, Pair) != 0)
           return -1;
         Keep(Pair[1]);
         return Keep(Pair[0]);
       },
       false},
      {"a character device", [&] { return Keep(open("/dev/null", O_RDONLY)); }, false},
      {"a folder", [&] { return Keep(open("folder", O_RDONLY | O_DIRECTORY)); }, false},
      // Nothing can be told of it, so nothing may be read ahead.
      {"a closed descriptor",
       [&] {
         int Fd = open("Taldevon.DAT", O_RDONLY);
         close(Fd);
         return Fd;
       },
       false},
  };
  for (const Case &Each : Cases) {
    int Fd = Each.Open();
    ASSERT_GE(Fd, 0) << "cannot open " << Each.What;
    EXPECT_EQ(Explainer.CanReadPast(Fd), Each.Readable) << Each.What;
  }
  for (int Fd : Opened)
    close(Fd);
}

TEST(SameFile, OneFileHoweverNamedAndNeverTwoOrNone) {
  ScratchFolder Scratch;
  MakeFile("Taldevon.DAT");
  MakeFile("copy"); // the same bytes in a file of its own
  ASSERT_EQ(link("Taldevon.DAT", "hard"), 0);
  MakeLink("Taldevon.DAT", "soft");
  MakeLink("soft", "chain");
  MakeFolder("folder");
  MakeLink("folder", "folderlink");
  MakeLink("nowhere", "dangling");
  const std::string Absolute = (Scratch.Folder() / "Taldevon.DAT").string();
  struct Case {
    const char *First;
    const char *Second;
    bool Same;
  };
  const Case Cases[] = {
      {"Taldevon.DAT", "Taldevon.DAT", true},
      {"Taldevon.DAT", "./Taldevon.DAT", true},
      {"Taldevon.DAT", "folder/../Taldevon.DAT", true},
      {"Taldevon.DAT", Absolute.c_str(), true},
      {"Taldevon.DAT", "hard", true},
      {"Taldevon.DAT", "soft", true},
      {"chain", "Taldevon.DAT", true},
      {"folder", "folderlink", true},
      {"Taldevon.DAT", "copy", false},
      {"Taldevon.DAT", "folder", false},
      {"Taldevon.DAT", "missing", false},
      {"missing", "Taldevon.DAT", false},
      {"missing", "missing", false},
      // A link to nothing names no file, not even when both names are that link.
      {"dangling", "dangling", false},
      {"dangling", "nowhere", false},
  };
  for (const Case &Each : Cases)
    EXPECT_EQ(Explainer.SameFile(Each.First, Each.Second), Each.Same)
        << Each.First << " and " << Each.Second;
}

// What PredictCreate says of a situation, against what CreateOrReplace then does in it. Every
// case in a scratch folder of its own, which the look must leave exactly as it was.
struct CreateCase {
  const char *What;
  std::function<void()> Arrange;
  const char *Name;
  std::int32_t Code; // what both give; AnyCode where the host decides at the open
  bool Certain;
  bool Fifo; // the open waits for a reader, so the test holds one open
};

constexpr std::int32_t AnyCode = -1;

void ExpectPredictionHolds(const CreateCase &Each) {
  SCOPED_TRACE(Each.What);
  ScratchFolder Scratch;
  Each.Arrange();
  const std::vector<std::string> Before = Snapshot();
  bool Certain = !Each.Certain;
  std::int32_t Predicted = Explainer.PredictCreate(Each.Name, &Certain);
  EXPECT_EQ(Snapshot(), Before) << "the prediction changed the folder";
  EXPECT_EQ(Certain, Each.Certain);

  int Reader = Each.Fifo ? open(Each.Name, O_RDONLY | O_NONBLOCK) : -1;
  FileHandle Handle = 0;
  std::int32_t Created = Host->CreateOrReplace(Each.Name, &Handle);
  if (Created == 0)
    Host->ReleaseFile(Handle);
  if (Reader >= 0)
    close(Reader);
  if (Certain) {
    EXPECT_EQ(Predicted, Created) << "predicted for certain, then created";
  }
  if (Each.Code != AnyCode) {
    EXPECT_EQ(Predicted, Each.Code);
    EXPECT_EQ(Created, Each.Code);
  }
}

TEST(PredictCreate, TellsWhatCreatingWouldGiveWithoutCreating) {
  const CreateCase Cases[] = {
      {"a new name in the working folder", [] {}, "Taldevon.SOL", 0, true, false},
      {"a new name in a folder below", [] { MakeFolder("results"); }, "results/Taldevon.SOL", 0,
       true, false},
      {"an old result, replaced", [] { MakeFile("Taldevon.SOL"); }, "Taldevon.SOL", 0, true, false},
      // Replacing takes the file's permission, not its folder's.
      {"an old result in a read-only folder",
       [] {
         MakeFolder("results");
         MakeFile("results/Taldevon.SOL");
         chmod("results", 0555);
       },
       "results/Taldevon.SOL", 0, true, false},
      {"a folder named like the result", [] { MakeFolder("Taldevon.SOL"); }, "Taldevon.SOL", EISDIR,
       true, false},
      {"a missing folder", [] {}, "missing/Taldevon.SOL", ENOENT, true, false},
      {"a file where the folder should be", [] { MakeFile("results"); }, "results/Taldevon.SOL",
       ENOTDIR, true, false},
      {"the empty name", [] {}, "", ENOENT, true, false},
      {"a dangling link into a file",
       [] {
         MakeFile("results");
         MakeLink("results/made", "Taldevon.SOL");
       },
       "Taldevon.SOL", ENOTDIR, true, false},
      {"a link to an old result",
       [] {
         MakeFile("old");
         MakeLink("old", "Taldevon.SOL");
       },
       "Taldevon.SOL", 0, true, false},
      {"a link to a folder",
       [] {
         MakeFolder("results");
         MakeLink("results", "Taldevon.SOL");
       },
       "Taldevon.SOL", EISDIR, true, false},
      // The open creates what a dangling link points at.
      {"a dangling link", [] { MakeLink("made", "Taldevon.SOL"); }, "Taldevon.SOL", 0, true, false},
      {"a dangling link into a missing folder", [] { MakeLink("missing/made", "Taldevon.SOL"); },
       "Taldevon.SOL", ENOENT, true, false},
      // A relative link points from its own folder, where "missing" is missing; not from the
      // working folder, where it is there.
      {"a dangling link relative to its folder",
       [] {
         MakeFolder("missing");
         MakeFolder("results");
         MakeLink("missing/made", "results/Taldevon.SOL");
       },
       "results/Taldevon.SOL", ENOENT, true, false},
      {"a chain of dangling links",
       [] {
         MakeLink("second", "Taldevon.SOL");
         MakeLink("missing/made", "second");
       },
       "Taldevon.SOL", ENOENT, true, false},
      {"a link to itself", [] { MakeLink("Taldevon.SOL", "Taldevon.SOL"); }, "Taldevon.SOL", ELOOP,
       true, false},
      // Only the open would tell: the driver's say for a device, and whether a reader comes for
      // a FIFO (here one does).
      {"a link to a character device", [] { MakeLink("/dev/null", "Taldevon.SOL"); },
       "Taldevon.SOL", 0, false, false},
      {"a FIFO", [] { mkfifo("Taldevon.SOL", 0666); }, "Taldevon.SOL", 0, false, true},
      {"a new name ending in a slash", [] {}, "Taldevon.SOL/", EISDIR, false, false},
  };
  for (const CreateCase &Each : Cases)
    ExpectPredictionHolds(Each);
}

TEST(PredictCreate, RefusedPermissionsAreTheOpensOwn) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root passes every permission check, so read-only files and folders refuse "
                    "nothing to it; run the tests as another user to see these cases";
  const CreateCase Cases[] = {
      {"a read-only old result",
       [] {
         MakeFile("Taldevon.SOL");
         chmod("Taldevon.SOL", 0444);
       },
       "Taldevon.SOL", EACCES, true, false},
      {"a new name in a read-only folder", [] { MakeFolder("results", 0555); },
       "results/Taldevon.SOL", EACCES, true, false},
      {"an old result in a folder that cannot be searched",
       [] {
         MakeFolder("results");
         MakeFile("results/Taldevon.SOL");
         chmod("results", 0666);
       },
       "results/Taldevon.SOL", EACCES, true, false},
      {"a dangling link into a read-only folder",
       [] {
         MakeFolder("results", 0555);
         MakeLink("results/made", "Taldevon.SOL");
       },
       "Taldevon.SOL", EACCES, true, false},
  };
  for (const CreateCase &Each : Cases)
    ExpectPredictionHolds(Each);
}

// Where Linux's protected_regular is on, an old result that someone else owns in a shared sticky
// folder (as /tmp is) is refused to O_CREAT, root included, whatever its permissions; where it
// is off, the open succeeds. The prediction cannot read the setting, so it leaves the answer
// open, and only then.
TEST(PredictCreate, SomeoneElsesFileInASharedStickyFolderLeavesItOpen) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only root can give a file to another user";
  constexpr uid_t Root = 0;
  constexpr uid_t Nobody = 65534;
  struct Case {
    const char *What;
    mode_t FolderMode;
    uid_t FolderOwner;
    uid_t FileOwner;
    bool Certain;
  };
  const Case Cases[] = {
      {"someone else's file in root's sticky folder", 01777, Root, Nobody, false},
      {"this process's file in someone else's sticky folder", 01777, Nobody, Root, true},
      {"the folder owner's file in a sticky folder", 01777, Nobody, Nobody, true},
      {"someone else's file in a shared folder that is not sticky", 0777, Root, Nobody, true},
  };
  for (const Case &Each : Cases) {
    ScratchFolder Scratch;
    MakeFolder("shared");
    MakeFile("shared/Taldevon.SOL");
    ASSERT_EQ(chmod("shared/Taldevon.SOL", 0666), 0);
    ASSERT_EQ(chown("shared/Taldevon.SOL", Each.FileOwner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(chown("shared", Each.FolderOwner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(chmod("shared", Each.FolderMode), 0);
    bool Certain = !Each.Certain;
    EXPECT_EQ(Explainer.PredictCreate("shared/Taldevon.SOL", &Certain), 0) << Each.What;
    EXPECT_EQ(Certain, Each.Certain) << Each.What;
    FileHandle Handle = 0;
    std::int32_t Created = Host->CreateOrReplace("shared/Taldevon.SOL", &Handle);
    if (Created == 0)
      Host->ReleaseFile(Handle);
    EXPECT_TRUE(Created == 0 || (Created == EACCES && !Each.Certain))
        << Each.What << ": " << Created;
  }
}

// Descriptors a case keeps open while its prediction and its open are tried, closed after.
struct HeldOpen {
  std::vector<int> Fds;
  HeldOpen() = default;
  HeldOpen(const HeldOpen &) = delete;
  HeldOpen &operator=(const HeldOpen &) = delete;
  ~HeldOpen() {
    for (int Fd : Fds)
      close(Fd);
  }
  // A Unix socket bound at Name, and listening, as a server leaves it.
  void Listen(const char *Name) {
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    std::strncpy(Address.sun_path, Name, sizeof Address.sun_path - 1);
    const int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
    Fds.push_back(Fd);
    if (Fd < 0 || bind(Fd, reinterpret_cast<const sockaddr *>(&Address), sizeof Address) != 0 ||
        listen(Fd, 1) != 0)
      throw std::runtime_error(std::string("cannot listen at ") + Name);
  }
};

TEST(PredictCreate, ASocketIsRefusedAsTheOpenRefusesIt) {
  HeldOpen Held;
  const CreateCase Cases[] = {
      {"a listening socket", [&Held] { Held.Listen("Taldevon.SOL"); }, "Taldevon.SOL", ENXIO, true,
       false},
      {"a link to a listening socket",
       [&Held] {
         Held.Listen("server");
         MakeLink("server", "Taldevon.SOL");
       },
       "Taldevon.SOL", ENXIO, true, false},
  };
  for (const CreateCase &Each : Cases)
    ExpectPredictionHolds(Each);
}

bool ProcIsMounted() {
  struct statfs Info;
  return statfs("/proc/self", &Info) == 0 && Info.f_type == 0x9fa0;
}

// What an open meets in /proc is procfs's own say: a file that exists may refuse to be
// truncated (as root too), and an entry its folder's permissions would let be created may not
// be creatable at all. Through a link, and at any link of a chain, the answer is left open.
TEST(PredictCreate, APseudoFileSystemOnTheWayLeavesItOpen) {
  if (!ProcIsMounted())
    GTEST_SKIP() << "no /proc here";
  HeldOpen Held;
  const CreateCase Cases[] = {
      {"a link to a file of /proc", [] { MakeLink("/proc/version", "Taldevon.SOL"); },
       "Taldevon.SOL", AnyCode, false, false},
      {"a dangling link into /proc", [] { MakeLink("/proc/self/x", "Taldevon.SOL"); },
       "Taldevon.SOL", AnyCode, false, false},
      // The first link and the file lie here; only the second link lies in /proc.
      {"a chain through a link of /proc to a file here",
       [&Held] {
         MakeFile("data");
         const int Fd = open("data", O_RDONLY);
         Held.Fds.push_back(Fd);
         MakeLink(("/proc/self/fd/" + std::to_string(Fd)).c_str(), "hop");
         MakeLink("hop", "Taldevon.SOL");
       },
       "Taldevon.SOL", 0, false, false},
  };
  for (const CreateCase &Each : Cases)
    ExpectPredictionHolds(Each);
}

// A new name in the root folder is the root's to allow; nothing is made there to find out.
TEST(PredictCreate, ANewNameInTheRootFolderIsTheRootsToAllow) {
  const std::string Name = "/taldevon-never-made-" + std::to_string(getpid());
  struct stat Info;
  ASSERT_NE(lstat(Name.c_str(), &Info), 0) << Name << " is there";
  const std::int32_t Allowed = access("/", W_OK | X_OK) == 0 ? 0 : errno;
  ScratchFolder Scratch;
  MakeLink(Name.c_str(), "Taldevon.SOL");
  for (const char *Each : {Name.c_str(), "Taldevon.SOL"}) {
    bool Certain = false;
    EXPECT_EQ(Explainer.PredictCreate(Each, &Certain), Allowed) << Each;
    EXPECT_TRUE(Certain) << Each;
  }
}

} // namespace

#endif // !defined(_WIN32)
