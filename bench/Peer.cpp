/*
 * Runs a peer's area function over a rectangle file in one of two modes. ReadAll loads the file
 * whole into a string. ReadRectangles parses it with strtoll into the count, then four signed
 * 32-bit numbers per rectangle, and throws at the first one that is missing or out of range.
 * RunPeer passes the vector to the given area function, then either writes Taldevon.SOL or prints
 * the area with the elapsed seconds. Any thrown error becomes a message on standard error and exit
 * 1.
 */
#include "Peer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>

#include "BenchSupport.h"

namespace {

// The whole file in one string, read in large pieces: a peer is not held to the job's
// 128-byte buffer, so that reading costs it as little as a program written for speed would pay.
std::string ReadAll(const std::string &Path) {
  std::FILE *File = std::fopen(Path.c_str(), "rb");
  if (File == nullptr)
    throw std::runtime_error("cannot open " + Path);
  std::string Text;
  char Buffer[1 << 16];
  for (std::size_t Got; (Got = std::fread(Buffer, 1, sizeof Buffer, File)) > 0;)
    Text.append(Buffer, Got);
  // fread returns 0 both at end of file and on error; ferror tells the two apart.
  const bool Failed = std::ferror(File) != 0;
  std::fclose(File);
  if (Failed)
    throw std::runtime_error("cannot read " + Path);
  return Text;
}

std::vector<Rectangle> ReadRectangles(const std::string &Path) {
  const std::string Text = ReadAll(Path);
  const char *Cursor = Text.c_str();
  long long Read = 0;
  auto Next = [&] {
    char *End = nullptr;
    errno = 0;
    const long long Value = std::strtoll(Cursor, &End, 10);
    // End == Cursor catches text with no number left, including the end of the file; the range
    // check rejects values that strtoll accepts but that do not fit in 32 bits. Read + 1 counts
    // the rectangle count itself as number 1.
    if (End == Cursor || errno != 0 || Value < std::numeric_limits<std::int32_t>::min() ||
        Value > std::numeric_limits<std::int32_t>::max())
      throw std::runtime_error("number " + std::to_string(Read + 1) +
                               " is missing or not a 32-bit decimal");
    Cursor = End;
    ++Read;
    return static_cast<std::int32_t>(Value);
  };
  const std::int32_t Count = Next();
  std::vector<Rectangle> Rectangles;
  // A negative count reserves nothing, and the loop below reads no rectangles.
  Rectangles.reserve(static_cast<std::size_t>(std::max(Count, 0)));
  for (std::int32_t Index = 0; Index < Count; ++Index) {
    const std::int32_t X1 = Next(), Y1 = Next(), X2 = Next(), Y2 = Next();
    Rectangles.push_back({X1, Y1, X2, Y2});
  }
  return Rectangles;
}

} // namespace

int RunPeer(int Argc, char **Argv, const char *Name, PeerArea Area) {
  if (Argc > 2) {
    std::fprintf(stderr, "usage: %s [DAT_FILE]\n", Name);
    return 2;
  }
  try {
    if (Argc == 1) {
      const std::uint32_t Result = Area(ReadRectangles("Taldevon.DAT"));
      std::FILE *File = std::fopen("Taldevon.SOL", "wb");
      if (File == nullptr)
        throw std::runtime_error("cannot create Taldevon.SOL");
      const bool Written = std::fprintf(File, "%u\r\n", Result) > 0;
      if (std::fclose(File) != 0 || !Written)
        throw std::runtime_error("cannot write Taldevon.SOL");
      return 0;
    }
    // The time covers reading and parsing the file as well as the area, but not process start-up.
    const double Start = MonotonicSeconds();
    const std::uint32_t Result = Area(ReadRectangles(Argv[1]));
    std::printf("%u %.4f\n", Result, MonotonicSeconds() - Start);
  } catch (const std::exception &Error) {
    std::fprintf(stderr, "%s: %s\n", Name, Error.what());
    return 1;
  }
  return 0;
}
