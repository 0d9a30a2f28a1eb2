// The file as it would be with changes applied, read as a stream: the original's bytes through
// the host, each replacement spliced in where the bytes it replaces were. Never a whole copy in
// memory, so that a fix can be tried on a file of any size.
#include <algorithm>
#include <cassert>

#include "explain/Collect.h"

namespace {

// The one changed reading at a time: the host's calls are plain functions, so its state lives
// here while a ScopedChanges does.
struct ChangedReading {
  const HostServices *Underlying = nullptr;
  const std::vector<FixIt> *Changes = nullptr;
  FileHandle Original = 0;
  std::size_t NextChange = 0;
  std::uint64_t Raw = 0;    // bytes of the original taken so far
  std::size_t Replaced = 0; // bytes of the current change's replacement handed out
  bool Replacing = false;

  std::int32_t Skip(std::uint64_t Length);
  std::int32_t Read(std::uint8_t *Buffer, std::int32_t Count, std::int32_t *Got);
};

ChangedReading Active;

// Passes over the bytes a change replaces; the end of the file may come first.
std::int32_t ChangedReading::Skip(std::uint64_t Length) {
  std::uint8_t Scratch[1 << 12];
  while (Length > 0) {
    std::int32_t Took = 0;
    const auto Want = static_cast<std::int32_t>(std::min<std::uint64_t>(Length, sizeof Scratch));
    if (const std::int32_t Code = Underlying->ReadBytes(Original, Scratch, Want, &Took))
      return Code;
    if (Took <= 0)
      return 0;
    Raw += static_cast<std::uint64_t>(Took);
    Length -= static_cast<std::uint64_t>(Took);
  }
  return 0;
}

std::int32_t ChangedReading::Read(std::uint8_t *Buffer, std::int32_t Count, std::int32_t *Got) {
  *Got = 0;
  while (*Got < Count) {
    if (Replacing) {
      const std::string &With = (*Changes)[NextChange].Replacement;
      const std::size_t Part =
          std::min(With.size() - Replaced, static_cast<std::size_t>(Count - *Got));
      std::copy_n(With.data() + Replaced, Part, Buffer + *Got);
      Replaced += Part;
      *Got += static_cast<std::int32_t>(Part);
      if (Replaced == With.size()) {
        Replacing = false;
        ++NextChange;
      }
      continue;
    }
    if (NextChange < Changes->size() && Raw == (*Changes)[NextChange].Offset) {
      if (const std::int32_t Code = Skip((*Changes)[NextChange].Length))
        return Code;
      Replacing = true;
      Replaced = 0;
      continue;
    }
    // What there is goes out before the original is read again, as a host's short read would.
    if (*Got > 0)
      return 0;
    std::uint64_t Room = static_cast<std::uint64_t>(Count);
    if (NextChange < Changes->size())
      Room = std::min(Room, (*Changes)[NextChange].Offset - Raw);
    std::int32_t Took = 0;
    if (const std::int32_t Code =
            Underlying->ReadBytes(Original, Buffer, static_cast<std::int32_t>(Room), &Took))
      return Code;
    Raw += static_cast<std::uint64_t>(std::max(Took, 0));
    *Got = Took;
    return 0;
  }
  return 0;
}

std::int32_t ChangedOpen(const char *Name, FileHandle *Handle) {
  const std::int32_t Code = Active.Underlying->OpenExisting(Name, Handle);
  if (Code == 0) {
    Active.Original = *Handle;
    Active.NextChange = 0;
    Active.Raw = 0;
    Active.Replaced = 0;
    Active.Replacing = false;
  }
  return Code;
}

std::int32_t ChangedRead(FileHandle, std::uint8_t *Buffer, std::int32_t Count, std::int32_t *Got) {
  return Active.Read(Buffer, Count, Got);
}

} // namespace

ScopedChanges::ScopedChanges(const std::vector<FixIt> &Changes) : Services(*Host), Previous(Host) {
  if (Changes.empty())
    return;
  assert(Active.Changes == nullptr && "one changed reading at a time");
  Active = ChangedReading{};
  Active.Underlying = Previous;
  Active.Changes = &Changes;
  Services.OpenExisting = ChangedOpen;
  Services.ReadBytes = ChangedRead;
  Host = &Services;
}

ScopedChanges::~ScopedChanges() {
  Host = Previous;
  Active = ChangedReading{};
}

std::uint64_t ChangedOffset(const std::vector<FixIt> &Changes, std::uint64_t Offset) {
  std::uint64_t Shifted = Offset;
  for (const FixIt &Change : Changes) {
    if (Offset < Change.Offset)
      break;
    if (Offset < Change.Offset + Change.Length)
      return Change.Offset + (Shifted - Offset);
    Shifted += Change.Replacement.size();
    Shifted -= Change.Length;
  }
  return Shifted;
}

std::int32_t CopyChanged(const Source &From, ByteWriter Write, void *Context) {
  const ScopedChanges Changed(From.Changes);
  FileHandle In = 0;
  if (const std::int32_t Code = Host->OpenExisting(From.Name.c_str(), &In))
    return Code;
  std::uint8_t Chunk[1 << 16];
  std::int32_t Code = 0;
  for (std::int32_t Got = 1; Code == 0 && Got > 0;) {
    Code = Host->ReadBytes(In, Chunk, sizeof Chunk, &Got);
    if (Code == 0 && Got > 0)
      Code = Write(Context, Chunk, Got);
  }
  const std::int32_t Released = Host->ReleaseFile(In);
  return Code != 0 ? Code : Released;
}
