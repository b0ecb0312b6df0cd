// The skinned frame's geometry and caption-button rules, apart from any window: where the
// caption, the border lines and the buttons go for a window of a given size, which button a
// point is over, and what a press and release of the mouse does. The frame window forwards
// its mouse events here and paints what this says.
#pragma once

#include <cstdint>
#include <vector>

namespace kovi {

enum class CaptionButton { None = 0, Minimise = 1, Maximise = 2, Close = 3 };
enum class ButtonLook { Normal, Hot, Pressed };
enum class CaptionAction { None, Minimise, MaximiseOrRestore, Close };

struct SkinRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  bool operator==(const SkinRect&) const = default;
};

struct SkinLine {
  SkinRect rect;
  uint8_t red, green, blue;
};

// What differs between the maker's, the player's and the reader's frames.
struct SkinVariant {
  int captionLeftWidth = 69;
  bool hasMaximise = true;         // shown and hit-tested
  bool drawsTitle = false;         // the window text in the caption (player, reader)
  bool doubleClickToggles = true;  // a double-click on the caption maximises or restores
  bool resizable = true;

  static SkinVariant Maker();
  static SkinVariant Player();
  static SkinVariant Reader();
};

class SkinLayout {
 public:
  static constexpr int kCaptionHeight =
      25;                                // a point above this line (window coordinates) is caption
  static constexpr int kCaptionTop = 4;  // the caption pictures are drawn from here
  static constexpr int kPictureHeight = 23;
  static constexpr int kCaptionFillStart = 49;
  static constexpr int kCornerEllipse = 9;
  // The client area inside the border: left, top, right, bottom.
  static constexpr int kClientLeft = 3, kClientTop = 27, kClientRight = 4, kClientBottom = 4;

  explicit SkinLayout(SkinVariant variant) : m_variant(variant) {}
  const SkinVariant& Variant() const { return m_variant; }

  // The button under a point given in window coordinates of a window `width` wide.
  CaptionButton HitTestButton(int width, int x, int y) const;
  // Whether a point (window coordinates) lies on the caption (drag area or a button).
  bool InCaption(int y) const { return y >= 0 && y < kCaptionHeight; }

  // Where each button's picture goes (empty rectangle for a button the variant does not show).
  SkinRect ButtonRect(CaptionButton button, int width) const;
  // The columns the one-pixel caption fill covers: [first, last], none when last < first.
  SkinRect CaptionFill(int width) const;
  SkinRect CaptionLeft() const {
    return {0, kCaptionTop, m_variant.captionLeftWidth, kPictureHeight};
  }
  SkinRect TitleRect(int width) const { return {30, 0, width - 100, kCaptionHeight}; }
  SkinRect ClientRect(int width, int height) const;

  // The 41 one-pixel border lines, in painting order.
  static std::vector<SkinLine> BorderLines(int width, int height);
  // The window's shape: a rounded rectangle with 9 x 9 corner ellipses, as horizontal runs.
  static std::vector<SkinRect> RoundedShape(int width, int height);

 private:
  SkinVariant m_variant;
};

// The hot and pressed state of the caption buttons and what mouse input does to it. Each
// handler returns true when the caption must be repainted.
class CCaptionButtons {
 public:
  explicit CCaptionButtons(const SkinLayout& layout) : m_layout(layout) {}

  int HotButton() const { return static_cast<int>(m_nHotButton); }
  int PressedButton() const { return static_cast<int>(m_nPressedButton); }
  ButtonLook LookOf(CaptionButton button) const;

  // Mouse over the caption area (window coordinates), no button held.
  bool OnCaptionMove(int width, int x, int y);
  // Left button down on the caption: true when it pressed a button (the window then captures
  // the mouse); false when the press is on the caption's free part (a drag starts).
  bool OnCaptionPress(int width, int x, int y);
  // Left button released at (x, y) in window coordinates: the action to take, the press ended.
  CaptionAction OnRelease(int width, int x, int y);
  // The mouse capture went elsewhere: press and hot look end.
  bool OnCaptureLost();
  // The mouse moved into the client area or left the window.
  bool OnLeaveCaption();

 private:
  const SkinLayout& m_layout;
  CaptionButton m_nHotButton = CaptionButton::None;
  CaptionButton m_nPressedButton = CaptionButton::None;
};

// The size the frame takes when maximised: the work area's right and bottom edge, at (0, 0).
struct WorkArea {
  int right = 0, bottom = 0;
};
SkinRect MaximisedRect(const WorkArea& area);
// The player's placement: 809 x 618 centred in the work area, never above or left of it.
SkinRect CentredRect(const WorkArea& area, int width, int height);

}  // namespace kovi
