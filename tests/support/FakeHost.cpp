/*
 * A test double for HostServices that keeps files, directories, handles and streams in memory. The
 * constructor hands the FakeServices table to Replacement and points the file-scope Current at
 * itself; every fake reads and changes that one object, so only one FakeHost can be live at a
 * time. Most fakes first call FaultFor, which logs the call and returns any error a test has
 * scheduled for it, so tests can both inject failures and count calls.
 */
#include "support/FakeHost.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Set by the constructor and cleared by the destructor; every fake reaches its state through it.
FakeHost *Current = nullptr;

// Handles are 1-based indexes into Handles: handle 3 reads Handles[2]. Zero, negative,
// out-of-range and released handles all give null.
FakeHost::OpenFile *Lookup(FileHandle Handle) {
  auto Index = static_cast<std::size_t>(Handle - 1);
  if (Handle < 1 || Index >= Current->Handles.size() || !Current->Handles[Index].Open)
    return nullptr;
  return &Current->Handles[Index];
}

// Entries are never removed, so each open gets a new handle equal to the new size, and released
// handles are not reused.
FileHandle NewHandle(const std::string &Name) {
  Current->Handles.push_back({Name});
  return static_cast<FileHandle>(Current->Handles.size());
}

bool IsDirectory(const std::string &Name) {
  return std::find(Current->Directories.begin(), Current->Directories.end(), Name) !=
         Current->Directories.end();
}

std::int32_t FakeOpenExisting(const char *Name, FileHandle *Handle) {
  if (std::int32_t Code = Current->FaultFor(HostCall::OpenExisting))
    return Code;
  // A directory name gives EISDIR before the missing-file check, so it never reaches ENOENT.
  if (IsDirectory(Name))
    return EISDIR;
  if (!Current->Files.count(Name))
    return ENOENT;
  *Handle = NewHandle(Name);
  return 0;
}

std::int32_t FakeCreateOrReplace(const char *Name, FileHandle *Handle) {
  if (std::int32_t Code = Current->FaultFor(HostCall::CreateOrReplace))
    return Code;
  if (IsDirectory(Name))
    return EISDIR;
  // operator[] creates the entry when absent; an existing file is emptied.
  Current->Files[Name].clear();
  *Handle = NewHandle(Name);
  return 0;
}

std::int32_t FakeReadBytes(FileHandle Handle, std::uint8_t *Buffer, std::int32_t Count,
                           std::int32_t *Got) {
  if (std::int32_t Code = Current->FaultFor(HostCall::ReadBytes))
    return Code;
  FakeHost::OpenFile *File = Lookup(Handle);
  if (File == nullptr)
    return EBADF;
  const std::string &Bytes = Current->Files[File->Name];
  // The min keeps Left at zero rather than wrapping when Position lies past the end, as after the
  // file was replaced by a shorter one.
  std::size_t Left = Bytes.size() - std::min(Bytes.size(), File->Position);
  std::size_t Take = std::min(
      {Left, static_cast<std::size_t>(Count), static_cast<std::size_t>(Current->ReadLimit)});
  // With "ab\ncd", Position 0 and Count 10, Take is 5 without ReadByLine and 3 with it. At the end
  // of the bytes the read still succeeds, with Got 0.
  if (Current->ReadByLine) {
    std::size_t LineFeed = Bytes.find('\n', File->Position);
    if (LineFeed != std::string::npos)
      Take = std::min(Take, LineFeed + 1 - File->Position);
  }
  std::copy_n(Bytes.begin() + static_cast<std::ptrdiff_t>(File->Position), Take, Buffer);
  File->Position += Take;
  *Got = static_cast<std::int32_t>(Take);
  return 0;
}

std::int32_t FakeWriteBytes(FileHandle Handle, const std::uint8_t *Buffer, std::int32_t Count) {
  if (std::int32_t Code = Current->FaultFor(HostCall::WriteBytes))
    return Code;
  FakeHost::OpenFile *File = Lookup(Handle);
  if (File == nullptr)
    return EBADF;
  std::string Bytes(reinterpret_cast<const char *>(Buffer), static_cast<std::size_t>(Count));
  Current->Writes.push_back(Bytes);
  // Every write is logged in Writes, but only names with no entry in Kinds keep the bytes, so
  // files given a kind take writes without storing them.
  if (Current->Kinds.count(File->Name) == 0)
    Current->Files[File->Name] += Bytes;
  return 0;
}

std::int32_t FakeReleaseFile(FileHandle Handle) {
  FakeHost::OpenFile *File = Lookup(Handle);
  if (File == nullptr)
    return EBADF;
  // The handle is gone whatever the result, as on a real host.
  File->Open = false;
  // The fault is checked only after the handle is closed, so a failing release still closes it.
  return Current->FaultFor(HostCall::ReleaseFile);
}

FileKind FakeKindOfFile(FileHandle Handle) {
  if (Current->FaultFor(HostCall::KindOfFile) != 0)
    return FileKind::Unknown;
  FakeHost::OpenFile *File = Lookup(Handle);
  if (File == nullptr)
    return FileKind::Unknown;
  auto Kind = Current->Kinds.find(File->Name);
  // Names with no entry in Kinds read as Other; a fault or a bad handle gives Unknown.
  return Kind == Current->Kinds.end() ? FileKind::Other : Kind->second;
}

// No fault applies here; each chunk's size goes into OutputWrites so tests can see how the output
// was split.
void FakeWriteToOutput(const std::uint8_t *Buffer, std::int32_t Count) {
  Current->Output.append(reinterpret_cast<const char *>(Buffer), static_cast<std::size_t>(Count));
  Current->OutputWrites.push_back(static_cast<std::size_t>(Count));
}

// Throws instead of exiting, so a test can catch ProcessEnded and read the code.
void FakeEndProcess(std::int32_t Code) { throw ProcessEnded{Code}; }

bool Exists(const std::string &Name) {
  return Current->Files.count(Name) != 0 || IsDirectory(Name);
}

void FakeDescribeError(std::int32_t Code, char *Text, std::int32_t Size) {
  if (Size <= 0)
    return;
  // A fault leaves an empty string; otherwise the text names the code, truncated to Size.
  if (Current->FaultFor(HostCall::DescribeError) != 0)
    *Text = '\0';
  else
    std::snprintf(Text, static_cast<std::size_t>(Size), "fake error %d", static_cast<int>(Code));
}

std::int32_t FakeWriteStream(StandardStream Stream, const std::uint8_t *Buffer,
                             std::int32_t Count) {
  if (std::int32_t Code = Current->FaultFor(HostCall::WriteStream))
    return Code;
  Current->Streams[Stream].append(reinterpret_cast<const char *>(Buffer),
                                  static_cast<std::size_t>(Count));
  return 0;
}

bool FakeIsTerminal(StandardStream Stream) {
  // A stream counts as a terminal only when a width is registered for it.
  return Current->FaultFor(HostCall::IsTerminal) == 0 && Current->TerminalWidths.count(Stream);
}

std::int32_t FakeTerminalColumns(StandardStream Stream) {
  if (Current->FaultFor(HostCall::TerminalColumns) != 0)
    return 0;
  auto Width = Current->TerminalWidths.find(Stream);
  return Width == Current->TerminalWidths.end() ? 0 : Width->second;
}

std::int32_t FakeOpenStandardInput(FileHandle *Handle) {
  if (std::int32_t Code = Current->FaultFor(HostCall::OpenStandardInput))
    return Code;
  // try_emplace keeps any input a test has already placed under StandardInput.
  Current->Files.try_emplace(FakeHost::StandardInput);
  *Handle = NewHandle(FakeHost::StandardInput);
  return 0;
}

// An ordinary disk file keeps its bytes; a device does not.
bool FakeCanReadPast(FileHandle Handle) {
  if (Current->FaultFor(HostCall::CanReadPast) != 0)
    return false;
  FakeHost::OpenFile *File = Lookup(Handle);
  return File != nullptr && Current->Kinds.count(File->Name) == 0;
}

bool FakeSameFile(const char *First, const char *Second) {
  // Two names match only when they are the same string and the first exists.
  return Current->FaultFor(HostCall::SameFile) == 0 && Exists(First) &&
         std::strcmp(First, Second) == 0;
}

bool FakeIsStreamFile(const char *, StandardStream) {
  // The call is logged for counting, but the result is false whatever the fault.
  Current->FaultFor(HostCall::IsStreamFile);
  return false;
}

// The double has no links: every name reaches itself.
std::int32_t FakeFinalName(const char *Name, char *Final, std::int32_t Size) {
  if (std::int32_t Code = Current->FaultFor(HostCall::FinalName))
    return Code;
  const std::size_t Length = std::strlen(Name);
  // Room is needed for the terminator: a 5-character name needs Size of at least 6.
  if (Size <= 0 || Length >= static_cast<std::size_t>(Size))
    return ENAMETOOLONG;
  std::memcpy(Final, Name, Length + 1);
  return 0;
}

std::int32_t FakePredictCreate(const char *, bool *Certain) {
  *Certain = true;
  if (std::int32_t Code = Current->FaultFor(HostCall::PredictCreate))
    return Code;
  *Certain = Current->PredictedCertain;
  return Current->Predicted;
}

const HostServices FakeServices = {.OpenExisting = FakeOpenExisting,
                                   .CreateOrReplace = FakeCreateOrReplace,
                                   .ReadBytes = FakeReadBytes,
                                   .WriteBytes = FakeWriteBytes,
                                   .ReleaseFile = FakeReleaseFile,
                                   .KindOfFile = FakeKindOfFile,
                                   .WriteToOutput = FakeWriteToOutput,
                                   .EndProcess = FakeEndProcess,
                                   .DescribeError = FakeDescribeError,
                                   .WriteStream = FakeWriteStream,
                                   .IsTerminal = FakeIsTerminal,
                                   .TerminalColumns = FakeTerminalColumns,
                                   .OpenStandardInput = FakeOpenStandardInput,
                                   .CanReadPast = FakeCanReadPast,
                                   .SameFile = FakeSameFile,
                                   .IsStreamFile = FakeIsStreamFile,
                                   .FinalName = FakeFinalName,
                                   .PredictCreate = FakePredictCreate};

} // namespace

FakeHost::FakeHost() : Replacement(FakeServices) { Current = this; }

FakeHost::~FakeHost() { Current = nullptr; }

// Counts this call's entries in the log, including the one FaultFor has just added.
int FakeHost::CountOf(HostCall Call) const {
  return static_cast<int>(std::count(Calls.begin(), Calls.end(), Call));
}

// Logging first makes Occurrence the 1-based number of this call. A fault matches that exact
// occurrence or, when Persistent, every later one as well: Occurrence 2 with Persistent lets call
// 1 through and fails calls 2, 3 and onward. The first matching fault in Faults wins.
std::int32_t FakeHost::FaultFor(HostCall Call) {
  Calls.push_back(Call);
  int Occurrence = CountOf(Call);
  for (const HostFault &Fault : Faults)
    if (Fault.Call == Call &&
        (Occurrence == Fault.Occurrence || (Fault.Persistent && Occurrence > Fault.Occurrence)))
      return Fault.Code != 0 ? Fault.Code : 1; // a call that gives no code fails all the same
  return 0;
}
