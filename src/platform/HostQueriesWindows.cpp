// Windows backend of what the explainer asks of the host beyond the job's services: terminals,
// file identity, and whether the result file could be created, learnt without creating it. Kept
// apart from the job's services so that the job links none of it.
#include "platform/Host.h"

#include <string>

#include <windows.h>

namespace {

// Rarely, a failed call leaves no code; a general failure then stands in, so that a failure can
// never read as success.
std::int32_t LastError() {
  DWORD Code = GetLastError();
  return Code != ERROR_SUCCESS ? static_cast<std::int32_t>(Code) : ERROR_GEN_FAILURE;
}

HANDLE AsHandle(FileHandle Handle) { return reinterpret_cast<HANDLE>(Handle); }

// Where a file is by identity: its volume and its index on that volume. No access asked for
// and every sharing allowed, so the look disturbs no other program's use of the file; backup
// semantics let a folder be looked at too.
bool IdentityOf(const char *Name, BY_HANDLE_FILE_INFORMATION *Info) {
  HANDLE File = CreateFileA(Name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (File == INVALID_HANDLE_VALUE)
    return false;
  bool Got = GetFileInformationByHandle(File, Info) != 0;
  CloseHandle(File);
  return Got;
}

// The folder that holds Name's last entry: "." for a bare name. Either slash separates; a
// drive's root keeps its backslash ("C:\" is the root, "C:" the drive's current folder).
std::string FolderOf(const std::string &Name) {
  std::size_t Slash = Name.find_last_of("/\\");
  if (Slash == std::string::npos)
    return Name.size() >= 2 && Name[1] == ':' ? Name.substr(0, 2) : std::string(".");
  if (Slash == 0 || (Slash == 2 && Name[1] == ':'))
    return Name.substr(0, Slash + 1);
  return Name.substr(0, Slash);
}

} // namespace

std::int32_t OpenStandardInput(FileHandle *) { return ERROR_NOT_SUPPORTED; }

bool ErrorIsTerminal() {
  DWORD Mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &Mode) != 0;
}

// A pipe's or a device's bytes read ahead would be gone for the job; only a disk file keeps them.
bool CanReadPast(FileHandle Handle) { return GetFileType(AsHandle(Handle)) == FILE_TYPE_DISK; }

bool SameFile(const char *First, const char *Second) {
  BY_HANDLE_FILE_INFORMATION One, Other;
  return IdentityOf(First, &One) && IdentityOf(Second, &Other) &&
         One.dwVolumeSerialNumber == Other.dwVolumeSerialNumber &&
         One.nFileIndexHigh == Other.nFileIndexHigh && One.nFileIndexLow == Other.nFileIndexLow;
}

// Attributes only, never an open: CREATE_ALWAYS would already truncate.
std::int32_t PredictCreate(const char *Name, bool *Certain) {
  *Certain = true;
  DWORD Attributes = GetFileAttributesA(Name);
  if (Attributes != INVALID_FILE_ATTRIBUTES) {
    // CreateFileA refuses a folder and a read-only file, and, asked for CREATE_ALWAYS with
    // FILE_ATTRIBUTE_NORMAL as the job asks, a hidden or system file too.
    constexpr DWORD Refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY |
                              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return (Attributes & Refused) != 0 ? ERROR_ACCESS_DENIED : 0;
  }
  std::int32_t Code = LastError();
  // A missing folder anywhere in the name comes back as ERROR_PATH_NOT_FOUND, from the look as
  // from the open; a name the host cannot take, as ERROR_INVALID_NAME from both.
  if (Code == ERROR_PATH_NOT_FOUND || Code == ERROR_INVALID_NAME)
    return Code;
  if (Code != ERROR_FILE_NOT_FOUND) {
    *Certain = false;
    return Code;
  }
  // The name is free; its folder, looked at once more, must still be there and be a folder.
  DWORD Folder = GetFileAttributesA(FolderOf(Name).c_str());
  if (Folder == INVALID_FILE_ATTRIBUTES || (Folder & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return ERROR_PATH_NOT_FOUND;
  return 0;
}
