// The reading side of the text file: bytes through the 128-byte buffer, tokens, numbers, lines.
#include "textfile/RectangleFile.h"
#include "textfile/TextFile.h"

#include <algorithm>
#include <cstring>

#include "common/Compiler.h"
#include "textfile/ScanNumber.h"

void OpenForReading(TextFile &File) {
  File.BufferEnd = 0;
  File.BufferPos = 0;
  File.BufferStart = 0;
  FileHandle Handle = 0;
  if (std::int32_t Code = Host->OpenExisting(File.Name, &Handle)) {
    IoStatus = Code;
    return;
  }
  File.Handle = Handle;
  File.Mode = FileMode::Reading;
}

// Fills the buffer with the file's next bytes; false when there are none to hand out, the
// read having failed or met the end. Out of line on purpose: it runs once in 128 bytes, and
// the loops over the bytes in the buffer stay small without it.
TALDEVON_NOINLINE static bool Refill(TextFile &File) {
  // The bytes of the buffer now lie behind the read position for good.
  File.BufferStart += File.BufferEnd;
  File.BufferPos = 0;
  File.BufferEnd = 0;
  std::int32_t Got = 0;
  if (std::int32_t Code = Host->ReadBytes(File.Handle, File.Buffer, TextBufferSize, &Got)) {
    // This end does not last: the next call tries the read again.
    IoStatus = Code;
    return false;
  }
  if (Got <= 0) {
    File.Buffer[0] = EndOfFileMark;
    File.BufferEnd = 1;
    return false;
  }
  File.BufferEnd = Got < TextBufferSize ? Got : TextBufferSize;
  if (File.Tap != nullptr)
    File.Tap->Delivered(File.Buffer, File.BufferEnd);
  return true;
}

std::int32_t ReadPastTextFile(TextFile &File, std::uint8_t *Buffer, std::int32_t Count,
                              std::int32_t *Got) {
  *Got = 0;
  if (File.Mode != FileMode::Reading)
    return 0;
  return Host->ReadBytes(File.Handle, Buffer, Count, Got);
}

bool SkipSeparators(TextFile &File) {
  if (File.Mode != FileMode::Reading)
    return false;
  for (;;) {
    std::int32_t Position = File.BufferPos;
    const std::int32_t End = File.BufferEnd;
    while (Position < End && IsSeparator(File.Buffer[Position]) &&
           File.Buffer[Position] != EndOfFileMark)
      ++Position;
    File.BufferPos = Position;
    // The mark stays unread, so the end once met is met again without touching the file.
    if (Position < End)
      return File.Buffer[Position] != EndOfFileMark;
    if (!Refill(File))
      return false;
  }
}

// Takes the token at the read position, which SkipSeparators has found, into Bytes after the
// Length bytes of it already there, and gives its length. The host is asked for more only when
// the buffer runs out inside the token, and a failed or empty read ends the token where it
// stands.
static std::int32_t TakeToken(TextFile &File, char *Bytes, std::int32_t Length) {
  for (;;) {
    const std::int32_t Start = File.BufferPos;
    const std::int32_t End = std::min(File.BufferEnd, Start + MaxTokenLength - Length);
    std::int32_t Position = Start;
    // The separator, a byte 26 among them, stays unread: SkipLine still has to see the line
    // feed that ends this line, and the end once met is met again.
    while (Position < End && !IsSeparator(File.Buffer[Position]))
      Bytes[Length++] = static_cast<char>(File.Buffer[Position++]);
    File.BufferPos = Position;
    // A token of the full length ends without a look at the byte after it.
    if (Position < File.BufferEnd || Length == MaxTokenLength || !Refill(File))
      return Length;
  }
}

std::int32_t ReadNumber(TextFile &File, TokenRead &Token) {
  Token.Length = 0;
  if (!SkipSeparators(File)) {
    Token.Start = ReadOffset(File);
    Token.Bytes[0] = '\0';
    Token.Converted = ConvertedToken{0, true, false, TokenFault::None, 0};
    return 0;
  }
  Token.Start = ReadOffset(File);
  const std::int32_t Length = TakeToken(File, Token.Bytes, 0);
  Token.Bytes[Length] = '\0';
  Token.Length = Length;
  Token.Converted = ConvertToken(Token.Bytes, Length);
  if (!Token.Converted.Valid) {
    IoStatus = InvalidNumberError;
    return 0;
  }
  return Token.Converted.Value;
}

// The value of the token in Bytes, which ends in a NUL, a separator to the scan, and is cleared
// beyond it, since the scan reads past a token's end; the failure as ReadNumber(File, Token)
// records it.
static std::int32_t ValueOfToken(const char *Bytes, std::int32_t Length) {
  const ScannedNumber Scanned = ScanNumber(reinterpret_cast<const std::uint8_t *>(Bytes));
  if (Scanned.Length != 0)
    return Scanned.Value;
  const ConvertedToken Converted = ConvertToken(Bytes, Length);
  if (!Converted.Valid) {
    IoStatus = InvalidNumberError;
    return 0;
  }
  return Converted.Value;
}

// The general way, for a token of a form the scan leaves and wherever the buffer is too short
// for a scan: its bytes gathered first, then converted.
TALDEVON_NOINLINE static std::int32_t ReadNumberByBytes(TextFile &File) {
  if (!SkipSeparators(File))
    return 0;
  char Bytes[MaxTokenLength + 1] = {};
  return ValueOfToken(Bytes, TakeToken(File, Bytes, 0));
}

// A token that starts at Position, among the buffer's last ScanReach bytes. Where it runs on to
// the buffer's end, as most such tokens do, the buffer's last bytes are set before the next
// buffer's first, so that the scan still takes it in one pass.
TALDEVON_NOINLINE static std::int32_t ReadNumberAcross(TextFile &File, std::int32_t Position) {
  const std::int32_t End = File.BufferEnd;
  for (std::int32_t Index = Position + 1; Index < End; ++Index)
    if (IsSeparator(File.Buffer[Index])) {
      // It ends here, and the next buffer must not be read for it.
      File.BufferPos = Position;
      return ReadNumberByBytes(File);
    }
  std::uint8_t Joined[2 * ScanReach];
  std::memcpy(Joined, File.Buffer + End - ScanReach, ScanReach);
  const std::uint8_t *Token = Joined + (Position - (End - ScanReach));
  const std::int32_t Tail = End - Position;
  File.BufferPos = End;
  const bool More = Refill(File);
  if (More && File.BufferEnd >= ScanReach) {
    std::memcpy(Joined + ScanReach, File.Buffer, ScanReach);
    const ScannedNumber Scanned = ScanNumber(Token);
    if (Scanned.Length != 0) {
      File.BufferPos = Scanned.Length - Tail;
      return Scanned.Value;
    }
  }
  // A short read, or a token the scan leaves: the rest of it is taken byte by byte.
  char Bytes[MaxTokenLength + 1] = {};
  std::memcpy(Bytes, Token, static_cast<std::size_t>(Tail));
  return ValueOfToken(Bytes, More ? TakeToken(File, Bytes, Tail) : Tail);
}

std::int32_t ReadNumber(TextFile &File) {
  if (File.Mode == FileMode::Reading) {
    std::int32_t Position = File.BufferPos;
    const std::int32_t End = File.BufferEnd;
    // Where a token may start with a whole scan's reach after it in the buffer, so that the
    // scan need not look for the buffer's end.
    const std::int32_t Last = End - ScanReach;
    for (; Position < End; ++Position) {
      const std::uint8_t Byte = File.Buffer[Position];
      if (!IsSeparator(Byte)) {
        if (Position > Last) {
          if (Last < 0)
            break;
          return ReadNumberAcross(File, Position);
        }
        const ScannedNumber Scanned = ScanNumber(File.Buffer + Position);
        if (Scanned.Length == 0)
          break;
        File.BufferPos = Position + Scanned.Length;
        return Scanned.Value;
      }
      if (Byte == EndOfFileMark)
        break;
    }
    File.BufferPos = Position;
  }
  return ReadNumberByBytes(File);
}

void SkipLine(TextFile &File) {
  if (File.Mode != FileMode::Reading)
    return;
  for (;;) {
    std::int32_t Position = File.BufferPos;
    const std::int32_t End = File.BufferEnd;
    while (Position < End) {
      const std::uint8_t Byte = File.Buffer[Position];
      if (Byte == EndOfFileMark) {
        File.BufferPos = Position;
        return;
      }
      ++Position;
      if (Byte == LineFeed) {
        File.BufferPos = Position;
        return;
      }
    }
    File.BufferPos = Position;
    if (!Refill(File))
      return;
  }
}

void RefuseCountAbove(std::int32_t Count, std::int32_t Capacity, std::int32_t Error) {
  if (Count > Capacity)
    IoStatus = Error;
}
