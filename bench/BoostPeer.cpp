// taldevon_boostpeer [DAT_FILE]: the union area by Boost.Polygon's polygon_90_set_data, a peer
// the job is measured against end to end. The frame, reading and writing are the peers' own
// (Peer.h); a rectangle of zero width or height covers nothing.
#include <boost/polygon/polygon.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Peer.h"

namespace {

namespace gtl = boost::polygon;

// 64-bit coordinates: a side is up to 2^32 - 1 long, which 32-bit coordinates cannot hold.
using Coordinate = long long;
using RectangleSet = gtl::polygon_90_set_data<Coordinate>;
using PeerRectangle = gtl::rectangle_data<Coordinate>;

std::uint32_t BoostArea(const std::vector<Rectangle> &Rectangles) {
  RectangleSet Union;
  for (const Rectangle &Each : Rectangles) {
    const Coordinate X1 = Each.X1, Y1 = Each.Y1, X2 = Each.X2, Y2 = Each.Y2;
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

int main(int Argc, char **Argv) { return RunPeer(Argc, Argv, "taldevon_boostpeer", BoostArea); }
