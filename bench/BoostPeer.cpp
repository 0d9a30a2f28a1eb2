// taldevon_boostpeer DAT_FILE: the union area of a rectangle file by Boost.Polygon's
// polygon_90_set_data, a peer the job is measured against. Prints "area seconds": the area
// modulo 2^32, as the job writes it, and the seconds from opening the file to the area.
// taldevon_boostpeer with no argument does what the job does instead: reads Taldevon.DAT in the
// current folder and writes the area to Taldevon.SOL, one line ending in CR LF, so that
// taldevon_timejob times it as a whole process exactly as it times the job.
//
// The file: the count, then four numbers a rectangle, the corners in either order, all of them
// signed 32-bit decimals separated by white space. A rectangle of zero width or height covers
// nothing. Exits 1 on a file it cannot read that way.
#include <boost/polygon/polygon.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace gtl = boost::polygon;

// 64-bit coordinates: a side is up to 2^32 - 1 long, which 32-bit coordinates cannot hold.
using Coordinate = long long;
using RectangleSet = gtl::polygon_90_set_data<Coordinate>;
using PeerRectangle = gtl::rectangle_data<Coordinate>;

double MonotonicSeconds() {
  timespec Now{};
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

std::string ReadAll(const std::string &Path) {
  std::FILE *File = std::fopen(Path.c_str(), "rb");
  if (File == nullptr)
    throw std::runtime_error("cannot open " + Path);
  std::string Text;
  char Buffer[1 << 16];
  for (std::size_t Got; (Got = std::fread(Buffer, 1, sizeof Buffer, File)) > 0;)
    Text.append(Buffer, Got);
  const bool Failed = std::ferror(File) != 0;
  std::fclose(File);
  if (Failed)
    throw std::runtime_error("cannot read " + Path);
  return Text;
}

// The numbers of the file in order, each a signed 32-bit decimal.
class NumberReader {
public:
  explicit NumberReader(const std::string &Text) : Cursor(Text.c_str()) {}

  long long Next() {
    char *End = nullptr;
    errno = 0;
    const long long Value = std::strtoll(Cursor, &End, 10);
    if (End == Cursor || errno != 0 || Value < std::numeric_limits<std::int32_t>::min() ||
        Value > std::numeric_limits<std::int32_t>::max())
      throw std::runtime_error("number " + std::to_string(Read + 1) +
                               " is missing or not a 32-bit decimal");
    Cursor = End;
    ++Read;
    return Value;
  }

private:
  const char *Cursor;
  long long Read = 0;
};

std::uint32_t UnionAreaModulo32(const std::string &Path) {
  const std::string Text = ReadAll(Path);
  NumberReader Numbers(Text);
  const long long Count = Numbers.Next();
  RectangleSet Union;
  for (long long Index = 0; Index < Count; ++Index) {
    const long long X1 = Numbers.Next(), Y1 = Numbers.Next(), X2 = Numbers.Next(),
                    Y2 = Numbers.Next();
    if (X1 != X2 && Y1 != Y2)
      Union.insert(
          PeerRectangle(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)));
  }
  // What the library's area() does, summed unsigned: its area type for 64-bit coordinates is a
  // signed 64-bit integer, which the union of sides up to 2^32 - 1 long can overflow. The
  // rectangles do not overlap, so their sum is the union's area, below 2^64 and exact here.
  std::vector<PeerRectangle> Pieces;
  Union.get_rectangles(Pieces);
  std::uint64_t Area = 0;
  for (const PeerRectangle &Piece : Pieces)
    Area += static_cast<std::uint64_t>(gtl::delta(Piece, gtl::HORIZONTAL)) *
            static_cast<std::uint64_t>(gtl::delta(Piece, gtl::VERTICAL));
  return static_cast<std::uint32_t>(Area);
}

} // namespace

int main(int Argc, char **Argv) {
  if (Argc > 2) {
    std::fprintf(stderr, "usage: taldevon_boostpeer [DAT_FILE]\n");
    return 2;
  }
  try {
    if (Argc == 1) {
      const std::uint32_t Area = UnionAreaModulo32("Taldevon.DAT");
      std::FILE *Result = std::fopen("Taldevon.SOL", "wb");
      if (Result == nullptr)
        throw std::runtime_error("cannot create Taldevon.SOL");
      const bool Written = std::fprintf(Result, "%u\r\n", Area) > 0;
      if (std::fclose(Result) != 0 || !Written)
        throw std::runtime_error("cannot write Taldevon.SOL");
      return 0;
    }
    const double Start = MonotonicSeconds();
    const std::uint32_t Area = UnionAreaModulo32(Argv[1]);
    std::printf("%u %.4f\n", Area, MonotonicSeconds() - Start);
  } catch (const std::exception &Error) {
    std::fprintf(stderr, "taldevon_boostpeer: %s\n", Error.what());
    return 1;
  }
  return 0;
}
