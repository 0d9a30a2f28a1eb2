// The reading side of the text file: bytes through the 128-byte buffer, tokens, numbers, lines.
#include "textfile/RectangleFile.h"
#include "textfile/TextFile.h"

#include <cassert>

#include "common/Compiler.h"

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

std::int32_t ReadNumber(TextFile &File, TokenRead &Token) {
  Token.Length = 0;
  if (!SkipSeparators(File)) {
    Token.Start = ReadOffset(File);
    Token.Bytes[0] = '\0';
    Token.Converted = ConvertedToken{0, true, false, TokenFault::None, 0};
    return 0;
  }
  Token.Start = ReadOffset(File);
  std::int32_t Length = 0;
  while (Length < MaxTokenLength) {
    int Byte = NextChar(File);
    if (Byte == EndOfFile)
      break;
    if (IsSeparator(static_cast<std::uint8_t>(Byte))) {
      // Leave the separator unread so that SkipLine still sees the line feed that ends this line.
      LeaveUnread(File);
      break;
    }
    Token.Bytes[Length++] = static_cast<char>(Byte);
  }
  Token.Bytes[Length] = '\0';
  Token.Length = Length;
  Token.Converted = ConvertToken(Token.Bytes, Length);
  if (!Token.Converted.Valid) {
    IoStatus = InvalidNumberError;
    return 0;
  }
  return Token.Converted.Value;
}

std::int32_t ReadNumber(TextFile &File) {
  TokenRead Token;
  return ReadNumber(File, Token);
}

void SkipLine(TextFile &File) {
  for (;;) {
    int Byte = NextChar(File);
    if (Byte == EndOfFile || Byte == LineFeed)
      return;
  }
}

void RefuseCountAbove(std::int32_t Count, std::int32_t Capacity, std::int32_t Error) {
  if (Count > Capacity)
    IoStatus = Error;
}
