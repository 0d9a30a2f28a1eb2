// Windows backend of the host services. Only Windows code belongs here.
#include "platform/Host.h"

#include <string>

#include <windows.h>

extern "C" IMAGE_DOS_HEADER __ImageBase; // provided by the linker at the start of the image

namespace {

// Rarely, a failed call leaves no code; a general failure then stands in, so that a failure can
// never read as success.
std::int32_t LastError() {
  DWORD Code = GetLastError();
  return Code != ERROR_SUCCESS ? static_cast<std::int32_t>(Code) : ERROR_GEN_FAILURE;
}

HANDLE AsHandle(FileHandle Handle) { return reinterpret_cast<HANDLE>(Handle); }

// FILE_SHARE_READ and no more: another reader may look on, but no one may change the file
// while the job holds it; a file already open for writing elsewhere is refused with the host's
// own code.
std::int32_t Open(const char *Name, DWORD Access, DWORD Disposition, FileHandle *Handle) {
  HANDLE File = CreateFileA(Name, Access, FILE_SHARE_READ, nullptr, Disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE)
    return LastError();
  *Handle = reinterpret_cast<FileHandle>(File);
  return 0;
}

// Without FILE_FLAG_BACKUP_SEMANTICS a directory is refused here, as the job needs.
std::int32_t WindowsOpenExisting(const char *Name, FileHandle *Handle) {
  return Open(Name, GENERIC_READ, OPEN_EXISTING, Handle);
}

// CREATE_ALWAYS truncates an existing file, so a longer old result leaves nothing behind.
std::int32_t WindowsCreateOrReplace(const char *Name, FileHandle *Handle) {
  return Open(Name, GENERIC_WRITE, CREATE_ALWAYS, Handle);
}

std::int32_t WindowsReadBytes(FileHandle Handle, std::uint8_t *Buffer, std::int32_t Count,
                              std::int32_t *Got) {
  DWORD Done = 0;
  if (!ReadFile(AsHandle(Handle), Buffer, static_cast<DWORD>(Count), &Done, nullptr))
    return LastError();
  *Got = static_cast<std::int32_t>(Done);
  return 0;
}

// One call and no comparison of the count: a synchronous write to a file or a device either
// takes every byte or fails with a code of its own.
std::int32_t WindowsWriteBytes(FileHandle Handle, const std::uint8_t *Buffer, std::int32_t Count) {
  DWORD Done = 0;
  if (!WriteFile(AsHandle(Handle), Buffer, static_cast<DWORD>(Count), &Done, nullptr))
    return LastError();
  return 0;
}

// Only 1 counts as success: a value the documentation does not promise is not taken on trust.
std::int32_t WindowsReleaseFile(FileHandle Handle) {
  if (CloseHandle(AsHandle(Handle)) != 1)
    return LastError();
  return 0;
}

// FILE_TYPE_UNKNOWN is also what a failed query gives; either way the job cannot trust the file.
FileKind WindowsKindOfFile(FileHandle Handle) {
  switch (GetFileType(AsHandle(Handle))) {
  case FILE_TYPE_UNKNOWN:
    return FileKind::Unknown;
  case FILE_TYPE_CHAR:
    return FileKind::CharacterDevice;
  default:
    return FileKind::Other;
  }
}

void WindowsWriteToOutput(const std::uint8_t *Buffer, std::int32_t Count) {
  DWORD Done = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), Buffer, static_cast<DWORD>(Count), &Done, nullptr);
}

// ExitProcess, not exit: the C and C++ runtime's exit handlers are not run on the way out.
void WindowsEndProcess(std::int32_t Code) { ExitProcess(static_cast<UINT>(Code)); }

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

const HostServices Native = {WindowsOpenExisting,  WindowsCreateOrReplace, WindowsReadBytes,
                             WindowsWriteBytes,    WindowsReleaseFile,     WindowsKindOfFile,
                             WindowsWriteToOutput, WindowsEndProcess};

} // namespace

const HostServices *Host = &Native;

// Windows sends no signal for a broken pipe or a size limit, and a closed standard handle is
// never handed to a file the job opens: nothing to prepare.
void PrepareProcess() {}

// The image base, not a fixed address: with address space layout randomisation the loader
// may place the image anywhere.
// A redirected standard input has no name that opens it again; the console's would read the
// keyboard instead of what was piped in.
const char *StandardInputName() { return nullptr; }

std::int32_t OpenStandardInput(FileHandle *) { return ERROR_NOT_SUPPORTED; }

// A console shows escapes only once asked to, and an older one never: no colour is the safe
// answer.
bool OutputIsColorTerminal() { return false; }

std::uintptr_t CodeOffset(const void *Address) {
  return reinterpret_cast<std::uintptr_t>(Address) - reinterpret_cast<std::uintptr_t>(&__ImageBase);
}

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
