// Windows backend of DescribeError. Only Windows code belongs here. A file of its own so that
// the job, which never describes an error, does not link it: its code stays as it was.
#include "platform/Host.h"

#include <windows.h>

#include <cstdio>

// English where the system has it, else the system's neutral choice; the trailing line end and
// full stop FormatMessageA adds are cut so that the words fit in a line of their own.
void DescribeError(std::int32_t Code, char *Text, std::int32_t Size) {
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
