// Windows backend of what the explainer asks of the host beyond the job's services: the host's
// words for a code, the standard streams, file identity, where links lead, and whether the
// result file could be created, learnt without creating it. Kept apart from the job's services
// so that the job links none of it. Only Windows code belongs here.
#include "platform/Host.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include "platform/NativeHost.h"

namespace {

// Rarely, a failed call leaves no code; a general failure then stands in, so that a failure can
// never read as success.
std::int32_t LastError() {
  DWORD Code = GetLastError();
  return Code != ERROR_SUCCESS ? static_cast<std::int32_t>(Code) : ERROR_GEN_FAILURE;
}

HANDLE AsHandle(FileHandle Handle) { return reinterpret_cast<HANDLE>(Handle); }

// A handle to look at a file through. No access asked for and every sharing allowed, so the
// look disturbs no other program's use of the file; backup semantics let a folder be looked at
// too.
HANDLE LookAt(const char *Name) {
  return CreateFileA(Name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Where a file is by identity: its volume and its index on that volume.
bool IdentityOf(const char *Name, BY_HANDLE_FILE_INFORMATION *Info) {
  HANDLE File = LookAt(Name);
  if (File == INVALID_HANDLE_VALUE)
    return false;
  bool Got = GetFileInformationByHandle(File, Info) != 0;
  CloseHandle(File);
  return Got;
}

bool SameIdentity(const BY_HANDLE_FILE_INFORMATION &One, const BY_HANDLE_FILE_INFORMATION &Other) {
  return One.dwVolumeSerialNumber == Other.dwVolumeSerialNumber &&
         One.nFileIndexHigh == Other.nFileIndexHigh && One.nFileIndexLow == Other.nFileIndexLow;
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

HANDLE StandardHandle(StandardStream Stream) {
  switch (Stream) {
  case StandardStream::Input:
    return GetStdHandle(STD_INPUT_HANDLE);
  case StandardStream::Output:
    return GetStdHandle(STD_OUTPUT_HANDLE);
  case StandardStream::Error:
    break;
  }
  return GetStdHandle(STD_ERROR_HANDLE);
}

// English where the system has it, else the system's neutral choice; the trailing line end and
// full stop FormatMessageA adds are cut so that the words fit in a line of their own.
void WindowsDescribeError(std::int32_t Code, char *Text, std::int32_t Size) {
  if (Size <= 0)
    return;
  const DWORD Flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD Length = FormatMessageA(Flags, nullptr, static_cast<DWORD>(Code),
                                MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), Text,
                                static_cast<DWORD>(Size), nullptr);
  if (Length == 0)
    Length = FormatMessageA(Flags, nullptr, static_cast<DWORD>(Code),
                            MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), Text,
                            static_cast<DWORD>(Size), nullptr);
  if (Length == 0) {
    std::snprintf(Text, static_cast<std::size_t>(Size), "system error %ld",
                  static_cast<long>(Code));
    return;
  }
  if (Length >= static_cast<DWORD>(Size))
    Length = static_cast<DWORD>(Size - 1);
  while (Length > 0 && (Text[Length - 1] == '\r' || Text[Length - 1] == '\n' ||
                        Text[Length - 1] == ' ' || Text[Length - 1] == '.'))
    --Length;
  Text[Length] = '\0';
}

// A console or a pipe may take part of a write; what it took is not written again.
std::int32_t WindowsWriteStream(StandardStream Stream, const std::uint8_t *Buffer,
                                std::int32_t Count) {
  HANDLE To = StandardHandle(Stream);
  while (Count > 0) {
    DWORD Done = 0;
    if (!WriteFile(To, Buffer, static_cast<DWORD>(Count), &Done, nullptr))
      return LastError();
    // Nothing taken and no code: waiting for more would never end.
    if (Done == 0)
      return ERROR_WRITE_FAULT;
    Buffer += Done;
    Count -= static_cast<std::int32_t>(Done);
  }
  return 0;
}

// A console acts on the escape sequences written to it (a colour, a line redrawn in place) only
// with virtual terminal processing on, which an older console does not have: otherwise it shows
// them as text, so for what is written to it only such a console counts as a terminal.
bool WindowsIsTerminal(StandardStream Stream) {
  DWORD Mode = 0;
  if (GetConsoleMode(StandardHandle(Stream), &Mode) == 0)
    return false;
  return Stream == StandardStream::Input || (Mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

// The columns of the console's window, not of its buffer, which may be far wider than shown.
std::int32_t WindowsTerminalColumns(StandardStream Stream) {
  CONSOLE_SCREEN_BUFFER_INFO Info;
  if (GetConsoleScreenBufferInfo(StandardHandle(Stream), &Info) == 0)
    return 0;
  return Info.srWindow.Right - Info.srWindow.Left + 1;
}

// The handle OpenStandardInput gave, whose reads end where a pipe's writer has gone.
HANDLE StandardInputCopy = nullptr;

std::int32_t WindowsOpenStandardInput(FileHandle *Handle) {
  HANDLE Process = GetCurrentProcess();
  HANDLE Copy = nullptr;
  if (!DuplicateHandle(Process, GetStdHandle(STD_INPUT_HANDLE), Process, &Copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    return LastError();
  StandardInputCopy = Copy;
  *Handle = reinterpret_cast<FileHandle>(Copy);
  return 0;
}

// A pipe whose writer has gone says so with ERROR_BROKEN_PIPE where a file gives no more bytes:
// on standard input, that is where the input ends. A file the job opens by name keeps the
// job's own reading, which stops at any code.
std::int32_t ReadBytesOrInputEnd(FileHandle Handle, std::uint8_t *Buffer, std::int32_t Count,
                                 std::int32_t *Got) {
  const std::int32_t Code = NativeServices.ReadBytes(Handle, Buffer, Count, Got);
  if (Code == ERROR_BROKEN_PIPE && AsHandle(Handle) == StandardInputCopy) {
    *Got = 0;
    return 0;
  }
  return Code;
}

// A pipe's or a device's bytes read ahead would be gone for the job; only a disk file keeps them.
bool WindowsCanReadPast(FileHandle Handle) {
  return GetFileType(AsHandle(Handle)) == FILE_TYPE_DISK;
}

bool WindowsSameFile(const char *First, const char *Second) {
  BY_HANDLE_FILE_INFORMATION One, Other;
  return IdentityOf(First, &One) && IdentityOf(Second, &Other) && SameIdentity(One, Other);
}

// A console or a pipe has no file identity, so only a disk file can be named.
bool WindowsIsStreamFile(const char *Name, StandardStream Stream) {
  BY_HANDLE_FILE_INFORMATION Named, Open;
  return IdentityOf(Name, &Named) &&
         GetFileInformationByHandle(StandardHandle(Stream), &Open) != 0 &&
         SameIdentity(Named, Open);
}

// Where Name reaches a file that exists, the host follows its links itself and names what it
// reached (as \\?\C:\folder\name). A name that reaches nothing, a dangling link's included, is
// taken as it is: following links by hand is not worth its cost on a host where making one
// takes a privilege, and the caller then still looks at the name given.
std::int32_t WindowsFinalName(const char *Name, char *Final, std::int32_t Size) {
  if (Size <= 0)
    return ERROR_INSUFFICIENT_BUFFER;
  *Final = '\0';
  HANDLE File = LookAt(Name);
  if (File != INVALID_HANDLE_VALUE) {
    const DWORD Length = GetFinalPathNameByHandleA(File, Final, static_cast<DWORD>(Size),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(File);
    if (Length >= static_cast<DWORD>(Size))
      return ERROR_FILENAME_EXCED_RANGE;
    if (Length > 0)
      return 0;
  }
  const std::size_t Length = std::strlen(Name);
  if (Length >= static_cast<std::size_t>(Size))
    return ERROR_FILENAME_EXCED_RANGE;
  std::memcpy(Final, Name, Length + 1);
  return 0;
}

// Attributes only, never an open: CREATE_ALWAYS would already truncate.
std::int32_t WindowsPredictCreate(const char *Name, bool *Certain) {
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

HostServices WithQueries(HostServices Services) {
  Services.ReadBytes = ReadBytesOrInputEnd;
  Services.DescribeError = WindowsDescribeError;
  Services.WriteStream = WindowsWriteStream;
  Services.IsTerminal = WindowsIsTerminal;
  Services.TerminalColumns = WindowsTerminalColumns;
  Services.OpenStandardInput = WindowsOpenStandardInput;
  Services.CanReadPast = WindowsCanReadPast;
  Services.SameFile = WindowsSameFile;
  Services.IsStreamFile = WindowsIsStreamFile;
  Services.FinalName = WindowsFinalName;
  Services.PredictCreate = WindowsPredictCreate;
  return Services;
}

} // namespace

const HostServices &ExplainerServices() {
  static const HostServices Services = WithQueries(NativeServices);
  return Services;
}
