// The job's text file: reading numbers and lines from the rectangle file, writing the result
// line, and the checked-status rule that turns a failed operation into a run-time error stop.
#pragma once

#include <cstdint>

#include "platform/Host.h"

constexpr std::int32_t TextBufferSize = 128;
constexpr std::int32_t MaxTokenLength = 32;
constexpr std::uint8_t EndOfFileMark = 26;
constexpr std::uint8_t LineFeed = 10;

// What parts tokens: the blank and every control byte, so that tabs, carriage returns and form
// feeds part numbers as blanks do. Every byte above 32, 127 and up included, belongs to a token.
constexpr bool IsSeparator(std::uint8_t Byte) { return Byte <= 32; }

// Codes of the text-file facility itself; every other code is the host's.
constexpr std::int32_t FileKindUnknownError = 105;
constexpr std::int32_t InvalidNumberError = 106;

enum class FileMode { Closed, Reading, Writing };

// Hears of the bytes a text file takes from the host, as they arrive: for a reader that
// explains the job and wants to see what it sees. The job's own text file has none.
class ByteTap {
public:
  virtual void Delivered(const std::uint8_t *Bytes, std::int32_t Count) = 0;

protected:
  ~ByteTap() = default;
};

struct TextFile {
  const char *Name;
  FileHandle Handle;
  FileMode Mode;
  bool WriteOutAtLineEnd;
  std::int32_t BufferEnd;   // valid bytes in Buffer
  std::int32_t BufferPos;   // next unread byte (reading) or unused
  std::int64_t BufferStart; // reading: where in the file Buffer[0] stands
  ByteTap *Tap;
  std::uint8_t Buffer[TextBufferSize];
};

// The pending failure: the code of the last one since the job started, 0 while nothing failed.
// A failed host call leaves the host's code, the text file its own 105 (a result file of
// unknown kind) and 106 (a malformed number), the reading of the rectangle file the caller's
// code for a count beyond its capacity (201 for the job). Operations only ever set it; CheckIo
// is its one reader in the job, TakeFailure in the explainer.
extern std::int32_t IoStatus;

void BindName(TextFile &File, const char *Name);
void CloseText(TextFile &File);

// Reading.
void OpenForReading(TextFile &File);
// Where the next byte the text file hands out stands in the file; at the end, the length of
// what it has read; at a byte 26, that byte's place.
inline std::int64_t ReadOffset(const TextFile &File) { return File.BufferStart + File.BufferPos; }
// Bytes from past all that the text file has taken from the host, straight from the host,
// leaving the text file as it is: for a reader that wants what the job leaves unread.
std::int32_t ReadPastTextFile(TextFile &File, std::uint8_t *Buffer, std::int32_t Count,
                              std::int32_t *Got);
bool SkipSeparators(TextFile &File); // true when a token follows
// The next number's value, with no token kept: the bytes taken and the failure recorded are
// ReadNumber(File, Token)'s, and so is the value.
std::int32_t ReadNumber(TextFile &File);
void SkipLine(TextFile &File);

// Why a token is not a number. Where a token has a byte that is not a digit of its base and is
// too large as well, the byte is the fault: range is judged only on a token of digits.
enum class TokenFault : std::uint8_t {
  None,
  Empty,            // no byte at all
  SignOnly,         // "+" or "-" alone
  PrefixOnly,       // "$", "x", "X", "0x" or "0X", after any sign, with no digit after it
  BadByte,          // a byte that is not a digit of the token's base, a second sign included
  OutOfRange,       // decimal digits beyond -2147483648..2147483647
  TooManyHexDigits, // more than 8 hexadecimal digits after the leading zeros: over 32 bits
};

// A token's value, or why it has none. The job reads Value and Valid alone; the rest is for a
// reader that explains the file.
struct ConvertedToken {
  std::int32_t Value; // 0 when not Valid
  bool Valid;
  bool Hexadecimal; // the token has a hexadecimal prefix, whether or not it is a number
  TokenFault Fault; // None when Valid
  // Index in the token of the byte at fault: the bad byte, the prefix's first byte, the sign;
  // 0 where the fault is the whole token (Empty, OutOfRange, TooManyHexDigits) or there is none.
  std::int32_t FaultAt;
};
ConvertedToken ConvertToken(const char *Token, std::int32_t Length);

// One number as ReadNumber takes it: where its token starts, its bytes and what they convert to.
// A file that ends before a token gives Length 0 and Start at that end.
struct TokenRead {
  std::int64_t Start;
  std::int32_t Length;
  char Bytes[MaxTokenLength + 1]; // terminated
  ConvertedToken Converted;
};
// ReadNumber, with the token handed back: the same bytes taken, the same failure recorded.
std::int32_t ReadNumber(TextFile &File, TokenRead &Token);

// Writing.
void OpenForWriting(TextFile &File);
void WriteNumber(TextFile &File, std::int64_t Value);
void WriteLineEnd(TextFile &File);
