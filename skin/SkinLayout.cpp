/*
 * Computes where the parts of a skinned frame lie and keeps the state of its caption buttons,
 * without touching a window. The geometry methods are pure functions of the window size and the
 * variant, so they can be called in any order. CCaptionButtons feeds mouse positions through
 * HitTestButton: a move sets the hot button, a press stores the pressed one, and a release over
 * that same button yields an action. LookOf then derives each button's look from those two values.
 */
#include "skin/SkinLayout.h"

#include <cmath>

namespace kovi {

SkinVariant SkinVariant::Maker() { return {}; }

SkinVariant SkinVariant::Player() {
  SkinVariant v;
  v.captionLeftWidth = 49;
  v.drawsTitle = true;  // the magazine's name
  v.hasMaximise = false;
  v.doubleClickToggles = false;
  v.resizable = false;
  return v;
}

// Keeps the maximise button, resizing and the double-click, unlike the player's frame, but shares
// its narrower left picture and drawn title.
SkinVariant SkinVariant::Reader() {
  SkinVariant v;
  v.captionLeftWidth = 49;
  v.drawsTitle = true;
  return v;
}

// Cells are measured from the right edge and tested from right to left, so each test needs just
// its left limit. At width 809 Close covers x 787 to 808, Maximise 766 to 786 and Minimise 745 to
// 765; without Maximise, Minimise takes 766 to 786. ButtonRect has its own offsets, so moving a
// button means changing both.
CaptionButton SkinLayout::HitTestButton(int width, int x, int y) const {
  if (y < 0 || y >= kCaptionHeight) return CaptionButton::None;
  if (x > width - 23) return x < width ? CaptionButton::Close : CaptionButton::None;
  if (m_variant.hasMaximise) {
    if (x > width - 44) return CaptionButton::Maximise;
    if (x > width - 65) return CaptionButton::Minimise;
  } else if (x > width - 44) {
    return CaptionButton::Minimise;
  }
  return CaptionButton::None;
}

// The pictures touch each other: at width 809 Minimise starts at 746, Maximise at 764 and Close at
// 782. Without Maximise, Minimise moves into its place at 764.
SkinRect SkinLayout::ButtonRect(CaptionButton button, int width) const {
  switch (button) {
    case CaptionButton::Close:
      return {width - 27, kCaptionTop, 26, kPictureHeight};
    case CaptionButton::Maximise:
      return m_variant.hasMaximise ? SkinRect{width - 45, kCaptionTop, 18, kPictureHeight}
                                   : SkinRect{};
    case CaptionButton::Minimise:
      return {m_variant.hasMaximise ? width - 63 : width - 45, kCaptionTop, 18, kPictureHeight};
    case CaptionButton::None:
      break;
  }
  return {};
}

// Runs from the fill start up to 10 pixels before the right edge: width 809 gives 750 columns, 49
// to 798. A width of 59 or less leaves nothing to fill.
SkinRect SkinLayout::CaptionFill(int width) const {
  if (width - 10 <= kCaptionFillStart) return {};
  return {kCaptionFillStart, kCaptionTop, width - 10 - kCaptionFillStart, kPictureHeight};
}

// An 809 x 618 window leaves 802 x 587 at (3, 27). The clamp keeps a window smaller than its
// border from giving negative sizes.
SkinRect SkinLayout::ClientRect(int width, int height) const {
  return {kClientLeft, kClientTop, std::max(0, width - kClientLeft - kClientRight),
          std::max(0, height - kClientTop - kClientBottom)};
}

// The order matters because entries overlap: the line from x 5 in row H - 5 reaches W - 4, and the
// next two entries recolour its last two pixels. Small windows produce zero or negative lengths (H
// - 31 at height 30 is -1), which the painter has to skip.
std::vector<SkinLine> SkinLayout::BorderLines(int W, int H) {
  return {
      {{4, 0, W - 8, 1}, 169, 182, 202},       {{2, 1, 2, 1}, 169, 182, 202},
      {{4, 1, W - 8, 1}, 255, 255, 255},       {{W - 5, 1, 2, 1}, 169, 182, 202},
      {{1, 2, 1, 1}, 169, 182, 202},           {{2, 2, 2, 1}, 255, 255, 255},
      {{4, 2, W - 8, 1}, 126, 167, 224},       {{W - 5, 2, 2, 1}, 255, 255, 255},
      {{W - 3, 2, 1, 1}, 169, 182, 202},       {{1, 3, 1, 1}, 169, 182, 202},
      {{2, 3, 1, 1}, 231, 240, 252},           {{3, 3, 2, 1}, 126, 167, 224},
      {{5, 3, W - 10, 1}, 157, 184, 224},      {{W - 6, 3, 2, 1}, 126, 167, 224},
      {{W - 4, 3, 1, 1}, 255, 255, 255},       {{W - 3, 3, 1, 1}, 165, 183, 210},
      {{0, 26, 1, H - 31}, 87, 137, 203},      {{1, 26, 1, H - 30}, 177, 201, 232},
      {{1, H - 5, 1, 2}, 87, 137, 203},        {{2, 26, 1, H - 28}, 245, 249, 255},
      {{2, H - 3, 1, 1}, 87, 137, 203},        {{3, 26, 1, H - 26}, 196, 218, 250},
      {{3, H - 3, 1, 1}, 87, 137, 203},        {{4, 27, 1, H - 31}, 116, 163, 224},
      {{4, H - 5, 1, 1}, 198, 219, 250},       {{4, H - 2, W - 8, 1}, 87, 137, 203},
      {{4, H - 3, 4, 1}, 201, 221, 250},       {{8, H - 3, W - 12, 1}, 167, 197, 241},
      {{W - 5, H - 3, 2, 1}, 87, 137, 203},    {{4, H - 4, 4, 1}, 198, 210, 250},
      {{8, H - 4, W - 12, 1}, 183, 207, 243},  {{W - 5, H - 4, 2, 1}, 143, 181, 236},
      {{W - 3, H - 4, 1, 1}, 87, 137, 203},    {{5, H - 5, W - 8, 1}, 116, 163, 224},
      {{W - 5, H - 5, 1, 1}, 164, 194, 239},   {{W - 4, H - 5, 1, 1}, 143, 181, 236},
      {{W - 3, H - 5, 1, 1}, 87, 137, 203},    {{W - 2, 27, 1, H - 32}, 87, 137, 203},
      {{W - 3, 27, 1, H - 32}, 175, 202, 242}, {{W - 4, 27, 1, H - 32}, 201, 219, 246},
      {{W - 5, 27, 1, H - 32}, 116, 163, 224},
  };
}

std::vector<SkinRect> SkinLayout::RoundedShape(int width, int height) {
  std::vector<SkinRect> runs;
  if (width <= 0 || height <= 0) return runs;
  // Corner ellipses of 9 x 9: radius 4.5 around centres 4.5 pixels in from each corner.
  const double radius = kCornerEllipse / 2.0;
  // How far a row is cut in at each side, from the circle equation at the row's middle. Row 0 lies
  // 4 above the centre: 4.5 - sqrt(20.25 - 16) is about 2.44, so 2 pixels. Row 1 gives 1 and the
  // later rows 0; taking the nearer edge mirrors this at the bottom.
  auto inset = [&](int row) {
    double dy = std::min(row + 0.5, height - row - 0.5);
    if (dy >= radius) return 0;
    double offset = radius - std::sqrt(radius * radius - (radius - dy) * (radius - dy));
    return static_cast<int>(std::lround(offset));
  };
  int top = std::min(height, kCornerEllipse / 2 + 1);
  for (int y = 0; y < top; ++y) runs.push_back({inset(y), y, width - 2 * inset(y), 1});
  // Starting no higher than top keeps runs from overlapping in a low window. Height 618 gives 5
  // single rows, one block of 608 and 5 more rows; height 8 gives rows 0 to 4, no block, then rows
  // 5 to 7.
  int bottomStart = std::max(top, height - (kCornerEllipse / 2 + 1));
  if (bottomStart > top) runs.push_back({0, top, width, bottomStart - top});
  for (int y = bottomStart; y < height; ++y) runs.push_back({inset(y), y, width - 2 * inset(y), 1});
  return runs;
}

// A press outranks the hot state: the pressed button keeps its look even when the pointer slides
// off it, and the others stay normal. The test for None keeps it from looking hot when no button
// is hot.
ButtonLook CCaptionButtons::LookOf(CaptionButton button) const {
  if (m_nPressedButton != CaptionButton::None)
    return button == m_nPressedButton ? ButtonLook::Pressed : ButtonLook::Normal;
  return button == m_nHotButton && button != CaptionButton::None ? ButtonLook::Hot
                                                                 : ButtonLook::Normal;
}

// The hot button is frozen during a press. Otherwise true is returned just when the button under
// the pointer changes, so moves within one button cause no repaint.
bool CCaptionButtons::OnCaptionMove(int width, int x, int y) {
  if (m_nPressedButton != CaptionButton::None) return false;
  CaptionButton hot = m_layout.HitTestButton(width, x, y);
  if (hot == m_nHotButton) return false;
  m_nHotButton = hot;
  return true;
}

bool CCaptionButtons::OnCaptionPress(int width, int x, int y) {
  CaptionButton button = m_layout.HitTestButton(width, x, y);
  if (button == CaptionButton::None) return false;
  m_nPressedButton = button;
  return true;
}

// Clears the press before anything else, so it ends whatever the outcome. Releasing over another
// button or outside cancels the action.
CaptionAction CCaptionButtons::OnRelease(int width, int x, int y) {
  CaptionButton pressed = m_nPressedButton;
  if (pressed == CaptionButton::None) return CaptionAction::None;
  m_nPressedButton = CaptionButton::None;
  if (m_layout.HitTestButton(width, x, y) != pressed) return CaptionAction::None;
  switch (pressed) {
    case CaptionButton::Minimise:
      return CaptionAction::Minimise;
    case CaptionButton::Maximise:
      return CaptionAction::MaximiseOrRestore;
    case CaptionButton::Close:
      return CaptionAction::Close;
    case CaptionButton::None:
      break;
  }
  return CaptionAction::None;
}

bool CCaptionButtons::OnCaptureLost() {
  // Worked out before the state is cleared, since afterwards there would be nothing left to
  // compare.
  bool repaint = m_nPressedButton != CaptionButton::None || m_nHotButton != CaptionButton::None;
  m_nPressedButton = CaptionButton::None;
  m_nHotButton = CaptionButton::None;
  return repaint;
}

// Ends the hot look alone; a press in progress stays.
bool CCaptionButtons::OnLeaveCaption() {
  if (m_nHotButton == CaptionButton::None) return false;
  m_nHotButton = CaptionButton::None;
  return true;
}

SkinRect MaximisedRect(const WorkArea& area) { return {0, 0, area.right, area.bottom}; }

// A 1920 x 1080 area puts 809 x 618 at (555, 231). In an area 800 wide x comes out negative and
// becomes 0; the size is not reduced, so the window then runs past the right edge.
SkinRect CentredRect(const WorkArea& area, int width, int height) {
  int x = (area.right - width) / 2;
  int y = (area.bottom - height) / 2;
  return {x < 0 ? 0 : x, y < 0 ? 0 : y, width, height};
}

}  // namespace kovi
