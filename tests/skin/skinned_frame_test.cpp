// The skinned frame with real input (XTEST through wx's input simulator): press a caption
// button, move off and release; release on the button; drag by the caption; the rounded shape
// on the screen.
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "skin/ZOdivoZirov.h"
#include "support/GuiSession.h"

namespace kovi {
namespace {

using test::GuiSession;

class RecordingFrame : public ZOdivoZirov {
 public:
  using ZOdivoZirov::ZOdivoZirov;
  std::vector<CaptionAction> actions;

 protected:
  void OnCaptionAction(CaptionAction action) override {
    actions.push_back(action);
    if (action == CaptionAction::MaximiseOrRestore) ZOdivoZirov::OnCaptionAction(action);
  }
};

// What the X server shows at a point of the screen.
wxColour ScreenPixel(wxPoint at) {
  GdkPixbuf* pixel = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), at.x, at.y, 1, 1);
  if (!pixel) return wxColour();
  const guchar* rgb = gdk_pixbuf_get_pixels(pixel);
  wxColour colour(rgb[0], rgb[1], rgb[2]);
  g_object_unref(pixel);
  return colour;
}

class SkinnedFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KOVI_REQUIRE_DISPLAY();
    m_frame = new RecordingFrame(SkinVariant::Maker(), "skin", wxPoint(100, 100), wxSize(600, 400));
    m_frame->Show();
    m_frame->Raise();
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->IsShownOnScreen(); }));
    GuiSession::WaitUntil([&] { return ScreenPixel(At(300, 0)) == wxColour(169, 182, 202); }, 3000);
  }
  void TearDown() override {
    if (m_frame) m_frame->Destroy();
    GuiSession::WaitUntil([] { return wxTopLevelWindows.IsEmpty(); }, 2000);
  }
  wxPoint At(int x, int y) const { return m_frame->GetPosition() + wxPoint(x, y); }
  void MoveTo(wxPoint at) {
    m_input.MouseMove(at);
    GuiSession::WaitUntil([&] { return wxGetMousePosition() == at; }, 2000);
  }
  // Presses at one point, releases at another, and waits until the frame has seen the release.
  void PressAndRelease(wxPoint press, wxPoint release) {
    MoveTo(press);
    m_input.MouseDown();
    GuiSession::WaitUntil([&] { return m_frame->Buttons().PressedButton() != 0; }, 2000);
    MoveTo(release);
    m_input.MouseUp();
    GuiSession::WaitUntil([&] { return m_frame->Buttons().PressedButton() == 0; }, 2000);
  }

  RecordingFrame* m_frame = nullptr;
  wxUIActionSimulator m_input;
};

TEST_F(SkinnedFrameTest, CaptionButtonsActOnlyWhenReleasedOnThemselves) {
  const int W = 600;
  MoveTo(At(W - 10, 12));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->Buttons().HotButton() == 3; }, 3000));
  EXPECT_EQ(m_frame->Buttons().LookOf(CaptionButton::Close), ButtonLook::Hot);
  MoveTo(At(300, 200));  // into the client area: the hot look ends
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return m_frame->Buttons().HotButton() == 0; }, 3000));

  PressAndRelease(At(W - 10, 12), At(W - 30, 12));  // close pressed, released over maximise
  PressAndRelease(At(W - 10, 12), At(300, 200));    // released in the client area
  EXPECT_TRUE(m_frame->actions.empty());

  PressAndRelease(At(W - 10, 12), At(W - 12, 14));
  ASSERT_EQ(m_frame->actions.size(), 1u);
  EXPECT_EQ(m_frame->actions[0], CaptionAction::Close);

  PressAndRelease(At(W - 30, 12), At(W - 30, 12));
  ASSERT_EQ(m_frame->actions.size(), 2u);
  EXPECT_EQ(m_frame->actions[1], CaptionAction::MaximiseOrRestore);
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return m_frame->GetPosition() == wxPoint(0, 0); }, 3000));
  WorkArea area = m_frame->WorkAreaEdges();
  EXPECT_EQ(m_frame->GetSize(), wxSize(area.right, area.bottom));
  m_frame->ToggleMaximise();
  EXPECT_TRUE(GuiSession::WaitUntil(
      [&] { return m_frame->GetRect() == wxRect(100, 100, 600, 400); }, 3000));
}

TEST_F(SkinnedFrameTest, DraggedByTheCaption) {
  MoveTo(At(200, 12));
  m_input.MouseDown();
  MoveTo(At(260, 52));
  m_input.MouseUp();
  EXPECT_TRUE(
      GuiSession::WaitUntil([&] { return m_frame->GetPosition() == wxPoint(160, 140); }, 10000))
      << m_frame->GetPosition().x << "," << m_frame->GetPosition().y;
  EXPECT_TRUE(m_frame->actions.empty());
}

TEST_F(SkinnedFrameTest, RoundedCornersAtEverySize) {
  for (wxSize size : {wxSize(600, 400), wxSize(300, 200)}) {
    m_frame->SetSize(size);
    wxPoint origin = m_frame->GetPosition();
    // Border line 1 runs along the top from x 4; the very corner is cut away by the shape.
    ASSERT_TRUE(GuiSession::WaitUntil(
        [&] { return ScreenPixel(origin + wxPoint(size.x / 2, 0)) == wxColour(169, 182, 202); },
        3000));
    EXPECT_NE(ScreenPixel(origin), wxColour(169, 182, 202));
    EXPECT_NE(ScreenPixel(origin + wxPoint(size.x - 1, size.y - 1)), wxColour(87, 137, 203));
    EXPECT_EQ(ScreenPixel(origin + wxPoint(0, size.y / 2)), wxColour(87, 137, 203));  // line 17
    EXPECT_EQ(m_frame->Client()->GetRect(), wxRect(3, 27, size.x - 7, size.y - 31));
  }
}

}  // namespace
}  // namespace kovi
