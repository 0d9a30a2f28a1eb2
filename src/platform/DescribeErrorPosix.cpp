// POSIX backend of DescribeError. Only generic UNIX code belongs here. A file of its own so
// that the job, which never describes an error, does not link it: its code stays as it was.
#include "platform/Host.h"

#include <cstring>

void DescribeError(std::int32_t Code, char *Text, std::int32_t Size) {
  if (Size <= 0)
    return;
  // strerror's buffer may be reused by the next call; the copy is the caller's to keep.
  const char *Words = std::strerror(Code);
  std::size_t Length = std::strlen(Words);
  if (Length > static_cast<std::size_t>(Size - 1))
    Length = static_cast<std::size_t>(Size - 1);
  std::memcpy(Text, Words, Length);
  Text[Length] = '\0';
}
