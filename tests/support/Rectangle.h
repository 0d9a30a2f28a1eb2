// A rectangle as the file gives it.
#pragma once

#include <cstdint>

struct Rectangle {
  std::int32_t X1, Y1, X2, Y2; // two opposite corners, in either order
};
