// POSIX backend of what the explainer asks of the host beyond the job's services: terminals,
// file identity, and whether the result file could be created, learnt without creating it. Kept
// apart from the job's services so that the job links none of it.
#include "platform/Host.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// errno of a failed call, never 0, so that a failure can never read as success.
std::int32_t LastError() { return errno != 0 ? errno : EIO; }

// The folder that holds Name's last entry: "." for a bare name.
std::string FolderOf(const std::string &Name) {
  std::size_t Slash = Name.find_last_of('/');
  if (Slash == std::string::npos)
    return ".";
  return Slash == 0 ? std::string("/") : Name.substr(0, Slash);
}

// Linux, with its protected_regular or protected_fifos setting on (as many distributions ship
// it), refuses to open with O_CREAT an existing entry of a sticky folder that others may write
// to when neither this process nor the folder's owner owns the entry, whatever its permissions
// say. The setting itself is not read: such an entry only leaves the answer open. (Its sibling
// for symbolic links needs no look of its own: stat, following the same links, is refused
// just as the open would be.)
bool StickyFolderMayRefuse(const char *Folder, uid_t EntryOwner) {
  struct stat Info;
  if (stat(Folder, &Info) != 0)
    return true;
  return (Info.st_mode & S_ISVTX) != 0 && (Info.st_mode & (S_IWGRP | S_IWOTH)) != 0 &&
         EntryOwner != geteuid() && EntryOwner != Info.st_uid;
}

// Where the symbolic link Name points, as a name that reaches it from here; "" when the link
// cannot be read.
std::string LinkTarget(const std::string &Name) {
  char Target[PATH_MAX];
  ssize_t Length = readlink(Name.c_str(), Target, sizeof Target);
  if (Length <= 0 || static_cast<std::size_t>(Length) == sizeof Target)
    return {};
  std::string Result(Target, static_cast<std::size_t>(Length));
  if (Result[0] == '/' || Name.find('/') == std::string::npos)
    return Result;
  std::string Folder = FolderOf(Name);
  return Folder.back() == '/' ? Folder + Result : Folder + "/" + Result;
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
  if (S_ISDIR(Info.st_mode))
    return EISDIR;
  // The sticky folder's refusal comes first in the open; it is looked for in the folder that
  // really holds the file, wherever links led.
  if (char *Real = realpath(Name, nullptr)) {
    if (StickyFolderMayRefuse(FolderOf(Real).c_str(), Info.st_uid))
      *Certain = false;
    std::free(Real);
  } else {
    *Certain = false;
  }
  // access, as the open itself, also refuses a read-only file system (EROFS), an immutable file
  // (EPERM) and a program being run (ETXTBSY).
  if (access(Name, W_OK) != 0)
    return LastError();
  // A FIFO's open waits for a reader, which may never come; a device's driver and a socket's
  // host have their own say at the open.
  if (!S_ISREG(Info.st_mode))
    *Certain = false;
  return 0;
}

// Name does not exist: the open creates it, or, for a dangling symbolic link, what it points at.
std::int32_t PredictNew(const char *Name, bool *Certain) {
  // The bound is Linux's own for links followed in one name; a longer chain is not worked out.
  constexpr int MostLinks = 40;
  std::string Entry = Name;
  for (int Links = 0;; ++Links) {
    // Linux takes a new name that ends in a slash for a folder (EISDIR); other hosts may differ.
    if (Entry.back() == '/') {
      *Certain = false;
      return EISDIR;
    }
    struct stat Link;
    if (lstat(Entry.c_str(), &Link) != 0)
      break; // Entry is the name the open would create
    if (!S_ISLNK(Link.st_mode) || Links == MostLinks) {
      // Come since the first look, or too long a chain to follow by hand.
      *Certain = false;
      return 0;
    }
    Entry = LinkTarget(Entry);
    if (Entry.empty()) {
      *Certain = false;
      return 0;
    }
  }
  return NewEntryError(Entry);
}

} // namespace

std::int32_t OpenStandardInput(FileHandle *Handle) {
  const int Fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (Fd < 0)
    return LastError();
  *Handle = Fd;
  return 0;
}

bool ErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

bool CanReadPast(FileHandle Handle) {
  struct stat Info;
  return fstat(static_cast<int>(Handle), &Info) == 0 && S_ISREG(Info.st_mode);
}

bool SameFile(const char *First, const char *Second) {
  struct stat One, Other;
  return stat(First, &One) == 0 && stat(Second, &Other) == 0 && One.st_dev == Other.st_dev &&
         One.st_ino == Other.st_ino;
}

// Looks, never opens: an open for writing would already truncate, and one of a FIFO would wait.
std::int32_t PredictCreate(const char *Name, bool *Certain) {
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
