// What the floor programs share: Taldevon.DAT read as the job reads it, 128 bytes a read(2), a
// number scanner that keeps its state from one read to the next, and one number written back as
// the job writes its result. System calls only, no stdio or iostreams, so that a floor starts
// as a C program does and whatever the job spends above a floor is the job's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

// The job's transfer size: a floor that read more at a time would do fewer system calls than
// the job can, and so be no floor for it.
constexpr int FloorReadBytes = 128;

// Hands each piece of Taldevon.DAT in the current folder, as read, to Take(Bytes, Length).
// False when the file cannot be opened or read.
template <typename Consumer> bool ReadPieces(Consumer &&Take) {
  const int File = open("Taldevon.DAT", O_RDONLY);
  if (File < 0)
    return false;
  unsigned char Buffer[FloorReadBytes];
  ssize_t Got = 0;
  while ((Got = read(File, Buffer, sizeof Buffer)) > 0)
    Take(static_cast<const unsigned char *>(Buffer), static_cast<int>(Got));
  return close(File) == 0 && Got == 0;
}

// The numbers of the file without the job's checks: an optional sign, then decimal digits, or
// hexadecimal ones after "$", "x" or "0x"; any byte up to a space ends a number. A malformed
// token still yields some value, since a floor is held to a well-formed file: what checking
// costs is part of what it measures the job by. Values wrap modulo 2^32, as the job's area does.
class NumberScanner {
public:
  // Each(std::uint32_t Value) for every number that ends within these bytes. The state is copied
  // into locals for the loops: members written through `this` could alias the bytes read, and
  // the compiler would store them back on every byte. Separators and digits, nearly every
  // byte, take the shortest paths.
  template <typename Emit> void Scan(const unsigned char *Bytes, int Length, Emit &&Each) {
    const unsigned char *const End = Bytes + Length;
    std::uint32_t Sum = Value, Radix = Base;
    bool Minus = Negative;
    if (!InNumber)
      goto Between;
    for (;;) {
      for (; Bytes != End; ++Bytes) {
        const std::uint32_t Byte = *Bytes;
        if (Byte - '0' < 10u)
          Sum = Sum * Radix + (Byte - '0');
        else if (Byte <= ' ')
          break;
        else if (Byte == '-')
          Minus = true;
        else if (Byte == '$' || (Byte | 0x20u) == 'x')
          Radix = 16;
        else if (Byte != '+')
          Sum = Sum * Radix + ((Byte | 0x20u) - 'a' + 10);
      }
      if (Bytes == End) {
        InNumber = true;
        break;
      }
      Each(Minus ? 0u - Sum : Sum);
      Sum = 0, Radix = 10, Minus = false;
    Between:
      while (Bytes != End && *Bytes <= ' ')
        ++Bytes;
      if (Bytes == End) {
        InNumber = false;
        break;
      }
    }
    Value = Sum, Base = Radix, Negative = Minus;
  }

  // The number the file ends in, if it ends without a separator.
  template <typename Emit> void Finish(Emit &&Each) {
    if (InNumber)
      Each(Negative ? 0u - Value : Value);
    Value = 0, Base = 10, Negative = false, InNumber = false;
  }

private:
  std::uint32_t Value = 0;
  std::uint32_t Base = 10;
  bool Negative = false;
  bool InNumber = false;
};

// Writes Value in decimal to Taldevon.SOL, ending in CR LF as the job's result does, so that
// taldevon_timejob can time a floor as it times the job; and with LF to standard output, for
// the instruction counts and for reading by hand. False when either write fails.
inline bool WriteFloorResult(std::uint32_t Value) {
  char Text[12];
  char *Start = Text + 10;
  do
    *--Start = static_cast<char>('0' + Value % 10);
  while ((Value /= 10) != 0);
  Text[10] = '\r';
  Text[11] = '\n';
  const auto Length = static_cast<std::size_t>(Text + 12 - Start);
  const int File = open("Taldevon.SOL", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (File < 0)
    return false;
  const bool Written = write(File, Start, Length) == static_cast<ssize_t>(Length);
  Text[10] = '\n';
  return close(File) == 0 && Written &&
         write(STDOUT_FILENO, Start, Length - 1) == static_cast<ssize_t>(Length - 1);
}

// A floor's failure, told without stdio.
inline int FloorFailed(const char *Message) {
  std::size_t Length = 0;
  while (Message[Length] != '\0')
    ++Length;
  // Exit 1 either way: a floor that cannot write standard error has nowhere else to say it.
  [[maybe_unused]] const ssize_t Told = write(STDERR_FILENO, Message, Length);
  return 1;
}
