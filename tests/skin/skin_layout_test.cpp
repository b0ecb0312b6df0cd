// The skinned frame's rules without a window: button hit test per variant, the press and
// release rules, the caption fill, the border table and the rounded shape.
#include <gtest/gtest.h>

#include "skin/SkinLayout.h"

namespace kovi {
namespace {

// Hit areas are measured from the right edge. Close takes W - 22 to W - 1, the next place W - 43
// to W - 23 and the third W - 64 to W - 44, for y from 0 to 24. The player has no Maximise button,
// so its Minimise moves up to the second place.
TEST(SkinLayoutTest, ButtonHitTestPerVariant) {
  SkinLayout maker(SkinVariant::Maker()), player(SkinVariant::Player());
  const int W = 1024;
  struct Case {
    int x, y;
    CaptionButton maker, player;
  } cases[] = {
      {W - 1, 0, CaptionButton::Close, CaptionButton::Close},
      {W - 22, 24, CaptionButton::Close, CaptionButton::Close},
      {W - 23, 10, CaptionButton::Maximise, CaptionButton::Minimise},
      {W - 43, 10, CaptionButton::Maximise, CaptionButton::Minimise},
      {W - 44, 10, CaptionButton::Minimise, CaptionButton::None},
      {W - 64, 10, CaptionButton::Minimise, CaptionButton::None},
      {W - 65, 10, CaptionButton::None, CaptionButton::None},
      {W - 1, 25, CaptionButton::None, CaptionButton::None},  // below the caption
      {W - 1, -1, CaptionButton::None, CaptionButton::None},
      {W, 10, CaptionButton::None, CaptionButton::None},  // past the right edge
  };
  for (const auto& c : cases) {
    EXPECT_EQ(maker.HitTestButton(W, c.x, c.y), c.maker) << c.x << "," << c.y;
    EXPECT_EQ(player.HitTestButton(W, c.x, c.y), c.player) << c.x << "," << c.y;
  }
  // The drawn rectangles differ from the hit areas. Close is drawn from W - 27 on, yet a click at
  // W - 23 already counts as Maximise.
  EXPECT_EQ(maker.ButtonRect(CaptionButton::Close, W), (SkinRect{W - 27, 4, 26, 23}));
  EXPECT_EQ(maker.ButtonRect(CaptionButton::Maximise, W), (SkinRect{W - 45, 4, 18, 23}));
  EXPECT_EQ(maker.ButtonRect(CaptionButton::Minimise, W), (SkinRect{W - 63, 4, 18, 23}));
  EXPECT_EQ(player.ButtonRect(CaptionButton::Minimise, W), (SkinRect{W - 45, 4, 18, 23}));
  // Width 0 marks a button the variant does not have.
  EXPECT_EQ(player.ButtonRect(CaptionButton::Maximise, W).width, 0);
}

TEST(SkinLayoutTest, PressAndReleaseRules) {
  SkinLayout maker(SkinVariant::Maker());
  const int W = 800;
  // At a width of 800 Close takes 778 to 799, Maximise 757 to 777 and Minimise 736 to 756, so 790,
  // 770 and 750 each lie inside their button.
  const int closeX = W - 10, maxX = W - 30, minX = W - 50, freeX = 200;
  struct Case {
    int pressX, releaseX, releaseY;
    CaptionAction action;
  } cases[] = {
      {closeX, closeX, 10, CaptionAction::Close},
      {closeX, maxX, 10, CaptionAction::None},     // pressed close, released over maximise
      {closeX, closeX, 200, CaptionAction::None},  // released in the client area
      {maxX, maxX, 5, CaptionAction::MaximiseOrRestore},
      {minX, minX, 5, CaptionAction::Minimise},
  };
  for (const auto& c : cases) {
    // A new object for each case keeps pressed and hot state from carrying over.
    CCaptionButtons buttons(maker);
    ASSERT_TRUE(buttons.OnCaptionPress(W, c.pressX, 10));
    EXPECT_EQ(buttons.LookOf(maker.HitTestButton(W, c.pressX, 10)), ButtonLook::Pressed);
    // While pressed, moving over another button shows no hot look anywhere.
    EXPECT_FALSE(buttons.OnCaptionMove(W, c.releaseX, 10));
    // The action comes only if the release hits the pressed button, but the press ends either way.
    EXPECT_EQ(buttons.OnRelease(W, c.releaseX, c.releaseY), c.action)
        << c.pressX << "->" << c.releaseX;
    EXPECT_EQ(buttons.PressedButton(), 0);
  }
  CCaptionButtons buttons(maker);
  EXPECT_FALSE(buttons.OnCaptionPress(W, freeX, 10))
      << "the free caption drags, it presses nothing";
  EXPECT_EQ(buttons.OnRelease(W, freeX, 10), CaptionAction::None);

  // Hot look follows the mouse and ends in the client area or with the capture.
  EXPECT_TRUE(buttons.OnCaptionMove(W, closeX, 10));
  // Buttons are numbered here: 3 is Close and 0 means none.
  EXPECT_EQ(buttons.HotButton(), 3);
  EXPECT_EQ(buttons.LookOf(CaptionButton::Close), ButtonLook::Hot);
  EXPECT_FALSE(buttons.OnCaptionMove(W, closeX - 1, 10));  // same button: no repaint
  EXPECT_TRUE(buttons.OnLeaveCaption());
  EXPECT_EQ(buttons.HotButton(), 0);
  // Sets the hot and the pressed button first, so that the lost capture has both to clear. No
  // release follows a lost capture, and the button would otherwise stay pressed.
  buttons.OnCaptionMove(W, minX, 10);
  buttons.OnCaptionPress(W, minX, 10);
  EXPECT_TRUE(buttons.OnCaptureLost());
  EXPECT_EQ(buttons.PressedButton(), 0);
  EXPECT_EQ(buttons.HotButton(), 0);
}

TEST(SkinLayoutTest, CaptionFillBorderAndClient) {
  SkinLayout maker(SkinVariant::Maker());
  EXPECT_EQ(maker.CaptionFill(59).width, 0) << "narrower than 60 pixels: no fill";
  // The fill runs from x = 49 to 10 pixels before the right edge, so its width is W - 59: 1 pixel
  // at 60 and 965 at 1024.
  EXPECT_EQ(maker.CaptionFill(60), (SkinRect{49, 4, 1, 23}));
  EXPECT_EQ(maker.CaptionFill(1024), (SkinRect{49, 4, 1024 - 10 - 49, 23}));

  auto lines = SkinLayout::BorderLines(1024, 712);
  ASSERT_EQ(lines.size(), 41u);
  // Checking the first, a middle and the last entry fixes the order of the table as well as its
  // values.
  EXPECT_EQ(lines[0].rect, (SkinRect{4, 0, 1016, 1}));
  EXPECT_EQ(lines[16].rect, (SkinRect{0, 26, 1, 681}));
  EXPECT_EQ(lines[40].rect, (SkinRect{1019, 27, 1, 680}));
  EXPECT_EQ((std::array<int, 3>{lines[40].red, lines[40].green, lines[40].blue}),
            (std::array<int, 3>{116, 163, 224}));

  SkinLayout player(SkinVariant::Player());
  // The frame takes 3 pixels on the left and 27 on top, which leaves 809 - 3 - 802 = 4 on the
  // right and 618 - 27 - 587 = 4 at the bottom.
  EXPECT_EQ(player.ClientRect(809, 618), (SkinRect{3, 27, 802, 587}));
}

TEST(SkinLayoutTest, RoundedShapeCutsOnlyTheCorners) {
  for (auto [W, H] : {std::pair{1024, 712}, std::pair{40, 30}, std::pair{9, 9}}) {
    auto runs = SkinLayout::RoundedShape(W, H);
    auto inside = [&](int x, int y) {
      for (const auto& run : runs)
        if (run.Contains(x, y)) return true;
      return false;
    };
    // The pixels next to the top left corner are cut too, so the rounding is more than one pixel
    // deep.
    for (auto [x, y] : {std::pair{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}, {1, 0}, {0, 1}})
      EXPECT_FALSE(inside(x, y)) << W << "x" << H << " corner " << x << "," << y;
    EXPECT_TRUE(inside(W / 2, 0));
    EXPECT_TRUE(inside(0, H / 2));
    EXPECT_TRUE(inside(W - 1, H / 2));
    EXPECT_TRUE(inside(W / 2, H - 1));
    EXPECT_TRUE(inside(4, 4));
    // Every row is covered exactly once and symmetric.
    std::vector<int> rows(H, 0);
    for (const auto& run : runs) {
      // A run can be several rows high. A count of 0 would be a gap in the shape, 2 an overlap.
      for (int y = run.y; y < run.y + run.height; ++y) ++rows[y];
      EXPECT_EQ(run.x, W - run.x - run.width);
    }
    for (int count : rows) EXPECT_EQ(count, 1);
  }
}

TEST(SkinLayoutTest, MaximisedAndCentredPlacement) {
  EXPECT_EQ(MaximisedRect({1280, 770}), (SkinRect{0, 0, 1280, 770}));
  // Half of the free space goes to each side, rounded down: (1280 - 809) / 2 = 235 and (800 - 618)
  // / 2 = 91.
  EXPECT_EQ(CentredRect({1280, 800}, 809, 618), (SkinRect{235, 91, 809, 618}));
  // A window larger than the area keeps its size and starts at 0, 0. Plain centring would give
  // negative positions and push the caption off the screen.
  EXPECT_EQ(CentredRect({640, 480}, 809, 618), (SkinRect{0, 0, 809, 618}));
}

}  // namespace
}  // namespace kovi
