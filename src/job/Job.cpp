// The job driver: runs each phase once, in order, on the static tables.
#include "job/Job.h"

#include "area/UnionArea.h"
#include "job/Tables.h"
#include "textfile/RectangleFile.h"
#include "textfile/RuntimeStop.h"
#include "textfile/TextFile.h"

namespace {

// The job's side of the rectangle file's reading: each corner into the tables as it is read, a
// check at the end of each statement, and a corner's copies for the sort once it has passed.
struct JobReading {
  // The job needs each number's value alone, never its token's bytes.
  static constexpr bool WantsTokens = false;
  void LineSkipped(std::int32_t, std::int64_t, std::int64_t) {}
  bool Opened() {
    CheckIo();
    return true;
  }
  bool Counted(std::int32_t Count) {
    CheckIo();
    PointCount = Count > 0 ? Count + Count : 0;
    return true;
  }
  void CornerRead(std::int32_t Corner, std::int32_t X, std::int32_t Y) {
    CornerIndex = Corner;
    CornerX[Corner] = X;
    CornerY[Corner] = Y;
  }
  bool CornerChecked(std::int32_t Corner) {
    CheckIo();
    SortedX[Corner] = CornerX[Corner];
    SortedY[Corner] = CornerY[Corner];
    return true;
  }
  void Closing(TextFile &) {}
  bool Closed() {
    CheckIo();
    return true;
  }
};

void ReadRectangles() {
  JobReading Reading;
  ReadRectangleFile(RectFile, RectangleFileName, MaxRectangles, CapacityError, Reading);
}

void BuildDistinctLists() {
  DistinctXCount = BuildDistinctList(SortedX, PointCount, DistinctX);
  DistinctYCount = BuildDistinctList(SortedY, PointCount, DistinctY);
}

// Every rectangle's cells are looked up in file order, then marked and summed band by band.
void WalkRectangles() {
  const DistinctTables Lists{DistinctX, DistinctXCount, DistinctY, DistinctYCount};
  const std::int32_t Rectangles = LocateRectangles({CornerX, CornerY, PointCount}, Lists, Spans);
  TotalArea = SumCoveredCells(Spans, Rectangles, Lists, Schedule, Covered);
}

void WriteResult() {
  BindName(RectFile, ResultFileName);
  OpenForWriting(RectFile);
  CheckIo();

  WriteNumber(RectFile, static_cast<std::int64_t>(TotalArea));
  WriteLineEnd(RectFile);
  CheckIo();

  CloseText(RectFile);
  CheckIo();
}

} // namespace

void RunJob() {
  ReadRectangles();
  SortCoordinates(SortedX, SortedY, PointCount);
  BuildDistinctLists();
  WalkRectangles();
  WriteResult();
  ProcessEnd();
}
