#include <algorithm>

#include "explain/Collect.h"

namespace {

constexpr auto Delay = std::chrono::seconds(1);
constexpr auto Redraw = std::chrono::milliseconds(200);
// Where the host cannot tell the terminal's width.
constexpr std::int32_t UsualColumns = 80;

void ToError(const std::string &Text) {
  Host->WriteStream(StandardStream::Error, reinterpret_cast<const std::uint8_t *>(Text.data()),
                    static_cast<std::int32_t>(Text.size()));
}

} // namespace

Progress::Progress(bool Show) : Enabled(Show), Started(std::chrono::steady_clock::now()) {}

bool Progress::Due() {
  if (!Enabled)
    return false;
  const auto Now = std::chrono::steady_clock::now();
  return Now - Started >= Delay && Now - LastShown >= Redraw;
}

void Progress::Show(std::uint64_t BytesRead, const std::string &Activity) {
  LastShown = std::chrono::steady_clock::now();
  std::string Line =
      "taldevon-explain: " + Pass + std::to_string(BytesRead >> 20) + " MiB read; " + Activity;
  // One column short of the width, so that the line never wraps and leaves a row behind.
  const std::int32_t Columns = Host->TerminalColumns(StandardStream::Error);
  const auto Room = static_cast<std::size_t>(std::max(Columns > 0 ? Columns : UsualColumns, 2) - 1);
  if (Line.size() > Room)
    Line.resize(Room);
  ToError("\r\x1b[K" + Line);
  Shown = true;
}

void Progress::Clear() {
  if (Shown)
    ToError("\r\x1b[K");
  Shown = false;
}
