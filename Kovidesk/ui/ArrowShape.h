// The arrow of the page toolbar's previous and next buttons: six one-pixel-wide vertical lines,
// symmetric about the row between top + 10 and top + 11, whatever the button's state.
#pragma once

#include <array>

namespace kovi::ui {

enum class ArrowDirection { None = 0, Previous = 1, Next = 2 };

struct ArrowLine {
  int x;    // from the button's left edge
  int top;  // from the button's top edge
  int height;
};

// The six lines for a direction; none for any other value.
inline std::array<ArrowLine, 6> ArrowLines(ArrowDirection direction, bool& drawn) {
  std::array<ArrowLine, 6> lines{};
  drawn = direction == ArrowDirection::Previous || direction == ArrowDirection::Next;
  for (int i = 0; i < 6; ++i) {
    const int x = direction == ArrowDirection::Previous ? 10 - i : 8 + i;
    lines[static_cast<size_t>(i)] = {x, 5 + i, 12 - 2 * i};
  }
  return lines;
}

// Colour of the arrow.
inline constexpr unsigned char kArrowRed = 28, kArrowGreen = 49, kArrowBlue = 89;

}  // namespace kovi::ui
