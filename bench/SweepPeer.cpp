// taldevon_sweeppeer [DAT_FILE]: the textbook sweep line (a segment tree over the distinct y
// values, the reference the suite checks every area against) as a whole program, so that the
// job is measured against it end to end, process start and reading included, as against
// Boost.Polygon. The frame is the peers' own (Peer.h).
#include "BenchSupport.h"
#include "Peer.h"

int main(int Argc, char **Argv) {
  return RunPeer(Argc, Argv, "taldevon_sweeppeer", UnionAreaModulo32);
}
