/*
 * Drives a self-painted popup with two timers. ShowNotification stores the texts, puts the popup
 * inside the owner's lower right corner and starts both timers: a repeating one that raises the
 * opacity and a one-shot one that ends the display. A left click and the one-shot timer both lead
 * to ClosePopup, which stops the two timers and hides the popup.
 */
#include "Kovidesk/ui/NotificationPopup.h"

#include <wx/bmpbndl.h>
#include <wx/control.h>
#include <wx/dcbuffer.h>

#include "Kovidesk/ui/ToolbarPictures.h"

namespace kovi::ui {

namespace {
constexpr int kAnimationSteps = 10;
const wxColour kTextBlue(0, 0, 255);
}  // namespace

CNotificationPopup::CNotificationPopup(wxWindow* owner)
    : wxPopupWindow(owner, wxBORDER_SIMPLE),
      m_owner(owner),
      m_closeTimer(this),
      m_animationTimer(this) {
  // wxAutoBufferedPaintDC in OnPaint needs this background style; OnPaint then clears the whole
  // area itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetClientSize(kWidth, kHeight);
  SetBackgroundColour(wxColour(236, 242, 252));
  m_icon = wxBitmapBundle::FromSVG(ApplicationIconSvg().c_str(), wxSize(16, 16))
               .GetBitmap(wxSize(16, 16));
  Bind(wxEVT_PAINT, &CNotificationPopup::OnPaint, this);
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { ClosePopup(); });
  Bind(
      wxEVT_TIMER, [this](wxTimerEvent&) { ClosePopup(); }, m_closeTimer.GetId());
  Bind(wxEVT_TIMER, &CNotificationPopup::OnAnimationStep, this, m_animationTimer.GetId());
}

void CNotificationPopup::ShowNotification(const wxString& title, const wxString& text) {
  // Returning before the title is stored keeps the texts, position and timers of the shown popup
  // as they are.
  if (IsShown()) return;
  m_title = title;
  m_text = text;
  const wxRect owner = m_owner->GetScreenRect();
  SetClientSize(kWidth, kHeight);
  SetPosition(wxPoint(owner.GetRight() - GetSize().x - 8, owner.GetBottom() - GetSize().y - 8));
  m_nStep = 0;
  if (CanSetTransparent()) SetTransparent(0);
  Show();
  Refresh();
  // 350 / 10 makes a tick of 35 ms.
  m_animationTimer.Start(kAnimationMs / kAnimationSteps);
  m_closeTimer.StartOnce(kDisplayMs);
}

void CNotificationPopup::ClosePopup() {
  m_closeTimer.Stop();
  m_animationTimer.Stop();
  Hide();
}

void CNotificationPopup::OnAnimationStep(wxTimerEvent&) {
  ++m_nStep;
  // Integer arithmetic: step 5 gives 127 and step 10 gives 255, fully opaque, where the timer
  // stops.
  if (CanSetTransparent()) SetTransparent(static_cast<wxByte>(255 * m_nStep / kAnimationSteps));
  if (m_nStep >= kAnimationSteps) m_animationTimer.Stop();
}

void CNotificationPopup::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(wxColour(236, 242, 252)));
  dc.Clear();
  dc.SetTextForeground(kTextBlue);
  dc.SetFont(GetFont());
  dc.DrawBitmap(m_icon, 7, 6, true);
  // A title wider than its place before the close box (English) goes on in a second line.
  wxString first = m_title, rest;
  const int room = 150 - 25;
  // Words move one at a time from the end of first to the front of rest: "A B C" leaves "A B" with
  // "C", then "A" with "B C". A single word wider than the 125 pixels stays whole, since it has no
  // space to split at.
  while (dc.GetTextExtent(first).x > room && first.Find(' ', true) != wxNOT_FOUND) {
    const int space = first.Find(' ', true);
    rest = first.Mid(space + 1) + (rest.empty() ? "" : " ") + rest;
    first = first.Left(space);
  }
  dc.DrawLabel(first, wxRect(wxPoint(25, 6), wxPoint(150, 19)),
               wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
  if (!rest.empty()) {
    dc.DrawLabel(wxControl::Ellipsize(rest, dc, wxELLIPSIZE_END, room),
                 wxRect(wxPoint(25, 20), wxPoint(150, 33)), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
  }
  dc.DrawLabel(m_text, wxRect(wxPoint(12, 40), wxPoint(120, 60)), wxALIGN_LEFT | wxALIGN_TOP);
  // The close box at (151, 6), 13 x 13.
  dc.SetPen(wxPen(wxColour(28, 49, 89), 1));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(151, 6, 13, 13);
  dc.DrawLine(154, 9, 161, 16);
  dc.DrawLine(160, 9, 153, 16);
}

}  // namespace kovi::ui
