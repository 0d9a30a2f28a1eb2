// The reading side of the text file: bytes through the 128-byte buffer, tokens, numbers, lines.
#include "textfile/RectangleFile.h"
#include "textfile/TextFile.h"

#include <algorithm>
#include <cassert>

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
// NextChar without it stays small enough to be inlined where bytes are taken.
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

int NextChar(TextFile &File) {
  if (File.Mode != FileMode::Reading)
    return EndOfFile;
  for (;;) {
    if (File.BufferPos < File.BufferEnd) {
      std::uint8_t Byte = File.Buffer[File.BufferPos];
      // The mark stays unread, so the end once met is met again without touching the file.
      if (Byte == EndOfFileMark)
        return EndOfFile;
      ++File.BufferPos;
      return Byte;
    }
    if (!Refill(File))
      return EndOfFile;
  }
}

std::int32_t ReadPastTextFile(TextFile &File, std::uint8_t *Buffer, std::int32_t Count,
                              std::int32_t *Got) {
  *Got = 0;
  if (File.Mode != FileMode::Reading)
    return 0;
  return Host->ReadBytes(File.Handle, Buffer, Count, Got);
}

// Moves the read position back over the byte NextChar just gave; it is still in the buffer.
static void LeaveUnread(TextFile &File) {
  assert(File.BufferPos > 0 && "only the byte just taken can be left unread");
  --File.BufferPos;
}

bool SkipSeparators(TextFile &File) {
  for (;;) {
    int Byte = NextChar(File);
    if (Byte == EndOfFile)
      return false;
    if (!IsSeparator(static_cast<std::uint8_t>(Byte))) {
      LeaveUnread(File);
      return true;
    }
  }
}

// Takes the token at the read position, which SkipSeparators has found, into Bytes and gives
// its length. Byte for byte what NextChar would hand out, only without a call for each byte
// that is in the buffer already: the host is asked when the buffer runs out, as NextChar asks.
static std::int32_t TakeToken(TextFile &File, char *Bytes) {
  std::int32_t Length = 0;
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
  const std::int32_t Length = TakeToken(File, Token.Bytes);
  Token.Bytes[Length] = '\0';
  Token.Length = Length;
  Token.Converted = ConvertToken(Token.Bytes, Length);
  if (!Token.Converted.Valid) {
    IoStatus = InvalidNumberError;
    return 0;
  }
  return Token.Converted.Value;
}

// The token's bytes are gathered first where the buffer may end inside it, since the scan
// looks at its bytes in place; the bytes in hand end in a NUL, a separator to the scan.
TALDEVON_NOINLINE static std::int32_t ReadNumberByBytes(TextFile &File) {
  if (!SkipSeparators(File))
    return 0;
  // Cleared, since the scan reads past the token's end.
  char Bytes[MaxTokenLength + 1] = {};
  const std::int32_t Length = TakeToken(File, Bytes);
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

std::int32_t ReadNumber(TextFile &File) {
  if (File.Mode == FileMode::Reading) {
    std::int32_t Position = File.BufferPos;
    // Separators are skipped here only while a whole scan's reach follows them, so that the
    // scan need not look for the buffer's end; nearer the end they are left to SkipSeparators.
    const std::int32_t Last = File.BufferEnd - ScanReach;
    for (; Position <= Last; ++Position) {
      const std::uint8_t Byte = File.Buffer[Position];
      if (!IsSeparator(Byte)) {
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
