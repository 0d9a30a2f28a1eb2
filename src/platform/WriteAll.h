// The POSIX write loop, over whatever write call it is given, so that tests can hand it a
// call that accepts only part of each write. Only generic UNIX code belongs here.
#pragma once

#include <cerrno>
#include <cstdint>
#include <sys/types.h>

// Writes all Count bytes and gives 0, or the errno of the write that failed (EIO when the
// host accepts nothing and reports no error). Loops over short writes: a result that reached
// the file only in part must not count as written.
template <typename WriteCall>
std::int32_t WriteAll(int Fd, const std::uint8_t *Buffer, std::int32_t Count, WriteCall Write) {
  while (Count > 0) {
    ssize_t Done = Write(Fd, Buffer, static_cast<std::size_t>(Count));
    if (Done < 0) {
      if (errno == EINTR)
        continue;
      return errno != 0 ? errno : EIO;
    }
    if (Done == 0)
      return EIO;
    Buffer += Done;
    Count -= static_cast<std::int32_t>(Done);
  }
  return 0;
}
