// POSIX backend of what the explainer asks of the host beyond the job's services: the host's
// words for a code, the standard streams, file identity, where links lead, and whether the
// result file could be created, learnt without creating it. Kept apart from the job's services
// so that the job links none of it. Only generic UNIX code belongs here, but for what Linux
// alone answers, under __linux__.
#include "platform/Host.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#if defined(__linux__)
#include <sys/vfs.h>
#endif

#include "platform/NativeHost.h"
#include "platform/WriteAll.h"

namespace {

// errno of a failed call, never 0, so that a failure can never read as success.
std::int32_t LastError() { return errno != 0 ? errno : EIO; }

int DescriptorOf(StandardStream Stream) {
  switch (Stream) {
  case StandardStream::Input:
    return STDIN_FILENO;
  case StandardStream::Output:
    return STDOUT_FILENO;
  case StandardStream::Error:
    break;
  }
  return STDERR_FILENO;
}

void PosixDescribeError(std::int32_t Code, char *Text, std::int32_t Size) {
  if (Size <= 0)
    return;
  // strerror's buffer may be reused by the next call; the copy is the caller's to keep.
  const char *Words = std::strerror(Code);
  std::size_t Length = std::strlen(Words);
  if (Length > static_cast<std::size_t>(Size - 1))
    Length = static_cast<std::size_t>(Size - 1);
  std::memcpy(Text, Words, Length);
  Text[Length] = '\0';
}

std::int32_t PosixWriteStream(StandardStream Stream, const std::uint8_t *Buffer,
                              std::int32_t Count) {
  return WriteAll(DescriptorOf(Stream), Buffer, Count, write);
}

bool PosixIsTerminal(StandardStream Stream) { return isatty(DescriptorOf(Stream)) != 0; }

// A terminal whose size was never set says 0 columns itself, which is the answer for unknown.
std::int32_t PosixTerminalColumns(StandardStream Stream) {
  struct winsize Size;
  if (ioctl(DescriptorOf(Stream), TIOCGWINSZ, &Size) != 0)
    return 0;
  return Size.ws_col;
}

std::int32_t PosixOpenStandardInput(FileHandle *Handle) {
  const int Fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (Fd < 0)
    return LastError();
  *Handle = Fd;
  return 0;
}

bool PosixCanReadPast(FileHandle Handle) {
  struct stat Info;
  return fstat(static_cast<int>(Handle), &Info) == 0 && S_ISREG(Info.st_mode);
}

bool SameIdentity(const struct stat &One, const struct stat &Other) {
  return One.st_dev == Other.st_dev && One.st_ino == Other.st_ino;
}

bool PosixSameFile(const char *First, const char *Second) {
  struct stat One, Other;
  return stat(First, &One) == 0 && stat(Second, &Other) == 0 && SameIdentity(One, Other);
}

bool PosixIsStreamFile(const char *Name, StandardStream Stream) {
  struct stat Named, Open;
  return stat(Name, &Named) == 0 && fstat(DescriptorOf(Stream), &Open) == 0 &&
         SameIdentity(Named, Open);
}

// The folder that holds Name's last entry: "." for a bare name, "/" for one in the root.
std::string FolderOf(const std::string &Name) {
  std::size_t Slash = Name.find_last_of('/');
  if (Slash == std::string::npos)
    return ".";
  return Slash == 0 ? std::string("/") : Name.substr(0, Slash);
}

// Where the symbolic link Name points, as a name that reaches it from here: a relative target
// starts from the link's own folder. 0, or the code for why it cannot be told.
std::int32_t LinkTarget(const std::string &Name, std::string &Target) {
  char Read[PATH_MAX];
  ssize_t Length = readlink(Name.c_str(), Read, sizeof Read);
  if (Length < 0)
    return LastError();
  if (static_cast<std::size_t>(Length) == sizeof Read)
    return ENAMETOOLONG;
  // An empty target leads nowhere; Linux says so when asked to follow it.
  if (Length == 0)
    return ENOENT;
  Target.assign(Read, static_cast<std::size_t>(Length));
  if (Target[0] == '/' || Name.find('/') == std::string::npos)
    return 0;
  const std::string Folder = FolderOf(Name);
  Target.insert(0, Folder.back() == '/' ? Folder : Folder + "/");
  return 0;
}

// The entries an open of Name passes through at its last component: Name, then each link's
// target in turn, up to the first that is no link or does not exist (the one the open reaches
// or creates). The folders on the way are the host's to resolve, as the open resolves them. 0,
// or the code for why the links cannot be followed: ELOOP after more links than Linux follows
// in one name (40).
std::int32_t LinkChain(const std::string &Name, std::vector<std::string> &Chain) {
  constexpr std::size_t MostLinks = 40;
  Chain.assign(1, Name);
  for (;;) {
    struct stat Info;
    if (lstat(Chain.back().c_str(), &Info) != 0)
      return errno == ENOENT || errno == ENOTDIR ? 0 : LastError();
    if (!S_ISLNK(Info.st_mode))
      return 0;
    if (Chain.size() > MostLinks)
      return ELOOP;
    std::string Target;
    if (const std::int32_t Code = LinkTarget(Chain.back(), Target))
      return Code;
    Chain.push_back(Target);
  }
}

std::int32_t PosixFinalName(const char *Name, char *Final, std::int32_t Size) {
  if (Size > 0)
    *Final = '\0';
  std::vector<std::string> Chain;
  if (const std::int32_t Code = LinkChain(Name, Chain))
    return Code;
  const std::string &Last = Chain.back();
  if (Size <= 0 || Last.size() >= static_cast<std::size_t>(Size))
    return ENAMETOOLONG;
  std::memcpy(Final, Last.c_str(), Last.size() + 1);
  return 0;
}

#if defined(__linux__)
// Whether Path lies in a file system whose files the kernel makes up as they are asked for:
// what an open for writing meets there (a refusal, a file that takes no truncation, an entry
// that cannot be created whatever the folder's permissions say) is the file system's own say,
// known only at the open. Path is followed to its end, as statfs does, and never opened.
bool IsPseudoFileSystem(const std::string &Path) {
  static constexpr std::uint32_t Kinds[] = {
      0x9fa0,     // proc
      0x62656572, // sysfs
      0x64626720, // debugfs
      0x74726163, // tracefs
      0x73636673, // securityfs
      0x0027e0eb, // cgroup
      0x63677270, // cgroup2
      0x62656570, // configfs
      0x6165676c, // pstore
      0xcafe4a11, // bpf
      0xde5e81e4, // efivarfs
      0xf97cff8c, // selinuxfs
      0x43415d53, // smackfs
      0x42494e4d, // binfmt_misc
      0x65735543, // fusectl
      0x6e736673, // nsfs
      0x00001cd1, // devpts
      0x6c6f6f70, // binder
      0x07655821, // resctrl
  };
  struct statfs Info;
  if (statfs(Path.c_str(), &Info) != 0)
    return false;
  const auto Kind = static_cast<std::uint32_t>(Info.f_type);
  return std::find(std::begin(Kinds), std::end(Kinds), Kind) != std::end(Kinds);
}

// Linux refuses to open a socket as a file, whatever its permissions.
std::int32_t SocketOpenError(bool *) { return ENXIO; }
#else
bool IsPseudoFileSystem(const std::string &) { return false; }

// Other hosts refuse too, each with a code of its own.
std::int32_t SocketOpenError(bool *Certain) {
  *Certain = false;
  return ENXIO;
}
#endif

// Whether the open of Name passes through a pseudo file system on its way: at any link of the
// chain, in the folder that holds it, or at the entry it reaches.
bool ThroughPseudoFileSystem(const std::vector<std::string> &Chain) {
  return std::any_of(Chain.begin(), Chain.end(), [](const std::string &Entry) {
    return IsPseudoFileSystem(FolderOf(Entry)) || IsPseudoFileSystem(Entry);
  });
}

// Linux, with its protected_regular or protected_fifos setting on (as many distributions ship
// it), refuses to open with O_CREAT an existing regular file or FIFO of a sticky folder that
// others may write to when neither this process nor the folder's owner owns it, whatever its
// permissions say. The setting itself is not read: such an entry only leaves the answer open.
// (Its sibling for symbolic links needs no look of its own: stat, following the same links, is
// refused just as the open would be.)
bool StickyFolderMayRefuse(const char *Folder, uid_t EntryOwner) {
  struct stat Info;
  if (stat(Folder, &Info) != 0)
    return true;
  return (Info.st_mode & S_ISVTX) != 0 && (Info.st_mode & (S_IWGRP | S_IWOTH)) != 0 &&
         EntryOwner != geteuid() && EntryOwner != Info.st_uid;
}

// What creating the missing entry Name gives: its folder must be a folder this process may add
// an entry to.
std::int32_t NewEntryError(const std::string &Name) {
  std::string Folder = FolderOf(Name);
  struct stat Info;
  if (stat(Folder.c_str(), &Info) != 0)
    return LastError();
  if (!S_ISDIR(Info.st_mode))
    return ENOTDIR;
  if (access(Folder.c_str(), W_OK | X_OK) != 0)
    return LastError();
  return 0;
}

// Name exists, as Info shows it (links followed).
std::int32_t PredictReplace(const char *Name, const struct stat &Info, bool *Certain) {
  // The open refuses a folder before any file system has its say, pseudo ones included.
  if (S_ISDIR(Info.st_mode))
    return EISDIR;
  std::vector<std::string> Chain;
  if (LinkChain(Name, Chain) != 0 || ThroughPseudoFileSystem(Chain))
    *Certain = false;
  // The sticky folder's refusal comes first in the open; it is looked for in the folder that
  // really holds the file, wherever links led.
  if (S_ISREG(Info.st_mode) || S_ISFIFO(Info.st_mode)) {
    if (char *Real = realpath(Name, nullptr)) {
      if (StickyFolderMayRefuse(FolderOf(Real).c_str(), Info.st_uid))
        *Certain = false;
      std::free(Real);
    } else {
      *Certain = false;
    }
  }
  // access, as the open itself, also refuses a read-only file system (EROFS), an immutable file
  // (EPERM) and a program being run (ETXTBSY).
  if (access(Name, W_OK) != 0)
    return LastError();
  if (S_ISSOCK(Info.st_mode))
    return SocketOpenError(Certain);
  // A FIFO's open waits for a reader, which may never come; a device's driver has its own say
  // at the open.
  if (!S_ISREG(Info.st_mode))
    *Certain = false;
  return 0;
}

// Name does not exist: the open creates it, or, for a dangling symbolic link, what it points at.
std::int32_t PredictNew(const char *Name, bool *Certain) {
  std::vector<std::string> Chain;
  if (const std::int32_t Code = LinkChain(Name, Chain)) {
    // Changed since the first look.
    *Certain = false;
    return Code;
  }
  for (const std::string &Entry : Chain) {
    // Linux takes a new name that ends in a slash for a folder (EISDIR); other hosts may differ.
    if (Entry.back() == '/') {
      *Certain = false;
      return EISDIR;
    }
  }
  if (ThroughPseudoFileSystem(Chain))
    *Certain = false;
  struct stat Info;
  if (lstat(Chain.back().c_str(), &Info) == 0) {
    // Come since the first look.
    *Certain = false;
    return 0;
  }
  return NewEntryError(Chain.back());
}

// Looks, never opens: an open for writing would already truncate, and one of a FIFO would wait.
std::int32_t PosixPredictCreate(const char *Name, bool *Certain) {
  *Certain = true;
  struct stat Info;
  if (stat(Name, &Info) == 0)
    return PredictReplace(Name, Info, Certain);
  std::int32_t Code = LastError();
  // The open stops at the same place on its way through the name, with the same code.
  if (Code == ENOTDIR || Code == EACCES || Code == ELOOP || Code == ENAMETOOLONG)
    return Code;
  if (*Name == '\0')
    return ENOENT;
  if (Code != ENOENT) {
    *Certain = false;
    return Code;
  }
  return PredictNew(Name, Certain);
}

HostServices WithQueries(HostServices Services) {
  Services.DescribeError = PosixDescribeError;
  Services.WriteStream = PosixWriteStream;
  Services.IsTerminal = PosixIsTerminal;
  Services.TerminalColumns = PosixTerminalColumns;
  Services.OpenStandardInput = PosixOpenStandardInput;
  Services.CanReadPast = PosixCanReadPast;
  Services.SameFile = PosixSameFile;
  Services.IsStreamFile = PosixIsStreamFile;
  Services.FinalName = PosixFinalName;
  Services.PredictCreate = PosixPredictCreate;
  return Services;
}

} // namespace

const HostServices &ExplainerServices() {
  static const HostServices Services = WithQueries(NativeServices);
  return Services;
}
