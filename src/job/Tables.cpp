// Storage of the job's tables.
#include "job/Tables.h"

TextFile RectFile;
std::int32_t PointCount;
std::int32_t CornerIndex;
CoordTable CornerX, CornerY;
CoordTable SortedX, SortedY;
CoordTable DistinctX, DistinctY;
std::int32_t DistinctXCount, DistinctYCount;
SpanTable Spans;
BandSchedule Schedule;
BandGrid Covered;
std::uint32_t TotalArea;
