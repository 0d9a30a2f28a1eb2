// Storage of the job's tables.
#include "job/Tables.h"

TextFile RectFile;
std::int32_t PointCount;
std::int32_t CornerIndex;
AreaTables Area;
std::uint32_t TotalArea;
