/*
 * Draws a flat arrow button and turns a press and release over it into a menu command for the
 * target handler. The mouse handlers keep the hot and pressed flags and ask for a repaint, and
 * painting picks the button face from those flags.
 */
#include "Kovidesk/ui/MyControlButton.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>

namespace kovi::ui {

CMyControlButton::CMyControlButton(wxWindow* parent, int commandId, ArrowDirection direction,
                                   wxEvtHandler* commandTarget)
    : wxControl(parent, commandId, wxDefaultPosition, ButtonSize(), wxBORDER_NONE),
      m_direction(direction),
      m_commandTarget(commandTarget) {
  // wxAutoBufferedPaintDC requires this style; painting then has to clear the whole background
  // itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetLabel("  ");
  Bind(wxEVT_PAINT, &CMyControlButton::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CMyControlButton::OnLeftDown, this);
  // A quick second click is a second press, not a double-click.
  Bind(wxEVT_LEFT_DCLICK, &CMyControlButton::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CMyControlButton::OnLeftUp, this);
  Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) {
    m_bHot = true;
    Refresh();
  });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
    m_bHot = false;
    Refresh();
  });
}

void CMyControlButton::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(GetParent()->GetBackgroundColour());
  dc.Clear();
  int flags = 0;
  if (!IsEnabled())
    flags |= wxCONTROL_DISABLED;
  else if (m_bPressed && m_bHot)
    flags |= wxCONTROL_PRESSED;
  else if (m_bHot)
    flags |= wxCONTROL_CURRENT;
  // At rest, when disabled, or when pressed with the pointer outside, no face is drawn, only the
  // arrow on the parent's colour.
  if (flags & (wxCONTROL_PRESSED | wxCONTROL_CURRENT)) {
    wxRendererNative::Get().DrawPushButton(this, dc, wxRect(GetClientSize()), flags);
  }
  bool drawn = false;
  const auto lines = ArrowLines(m_direction, drawn);
  if (!drawn) return;
  dc.SetPen(wxPen(wxColour(kArrowRed, kArrowGreen, kArrowBlue), 1));
  for (const ArrowLine& line : lines) {
    // The end point is not painted: top 5 and height 3 cover rows 5 to 7.
    dc.DrawLine(line.x, line.top, line.x, line.top + line.height);
  }
}

void CMyControlButton::OnLeftDown(wxMouseEvent&) {
  if (!IsEnabled()) return;
  m_bPressed = true;
  CaptureMouse();
  Refresh();
}

// The command runs when the button is released over itself.
void CMyControlButton::OnLeftUp(wxMouseEvent& event) {
  // A release whose press began elsewhere runs nothing.
  if (!m_bPressed) return;
  m_bPressed = false;
  if (HasCapture()) ReleaseMouse();
  Refresh();
  // The captured mouse also reports releases outside: in a 19 x 22 client area, x = 18 counts and
  // x = 19 cancels.
  if (IsEnabled() && wxRect(GetClientSize()).Contains(event.GetPosition())) {
    wxCommandEvent command(wxEVT_MENU, GetId());
    command.SetEventObject(this);
    m_commandTarget->ProcessEvent(command);
  }
}

}  // namespace kovi::ui
