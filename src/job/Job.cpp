// The job driver: runs each phase once, in order, on the static tables.
#include "job/Job.h"

#include "area/UnionArea.h"
#include "job/Tables.h"
#include "textfile/RectangleFile.h"
#include "textfile/RuntimeStop.h"
#include "textfile/TextFile.h"

namespace {

// The job's side of the rectangle file's reading: each corner into the area's tables as it is
// read, and a check at the end of each statement.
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
    Area.SetCorner(Corner - 1, X, Y);
  }
  bool CornerChecked(std::int32_t) {
    CheckIo();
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

// The area modulo 2^32: the result file holds the low 32 bits of the exact area.
void SumArea() {
  const std::int32_t Rectangles = PointCount / 2;
  RankCorners(Area, Rectangles);
  TotalArea = static_cast<std::uint32_t>(
      SweepUnionArea(Area, Rectangles, ChooseTreeAxis(Area, Rectangles)));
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
  SumArea();
  WriteResult();
  ProcessEnd();
}
