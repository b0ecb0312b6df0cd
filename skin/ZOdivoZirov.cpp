/*
 * A frame without system decoration that paints its own border, caption and buttons and turns raw
 * mouse events into dragging, minimising, maximising and closing. m_layout supplies the geometry,
 * m_buttons keeps the hot and pressed state, and the handlers repaint the caption when that state
 * changes. The window's contents live in the m_pClient panel, which OnSize fits inside the border,
 * or over the whole window in full screen. Maximised and full-screen states are separate flags,
 * each with its own saved rectangle to return to.
 */
#include "skin/ZOdivoZirov.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/region.h>
#include <wx/settings.h>

namespace kovi {

ZOdivoZirov::ZOdivoZirov(const SkinVariant& variant, const wxString& title, const wxPoint& position,
                         const wxSize& size)
    // Resizable for the toolkit: a window it holds to one size cannot fill the screen. Its size
    // hints keep a window of the fixed variants at its size otherwise.
    : wxFrame(nullptr, wxID_ANY, title, position, size,
              wxFRAME_SHAPED | wxBORDER_NONE | wxRESIZE_BORDER | wxSYSTEM_MENU | wxMINIMIZE_BOX |
                  wxCLOSE_BOX | (variant.hasMaximise ? wxMAXIMIZE_BOX : 0)),
      m_layout(variant),
      m_pictures(variant) {
  // GetRight and GetBottom name the last pixel inside the area, hence the + 1: an area 1920 wide
  // starting at 0 has its right at 1919 and gives 1920.
  wxRect area = wxDisplay(0u).GetClientArea();
  m_szWorkArea = {area.GetRight() + 1, area.GetBottom() + 1};
  m_fontCaption =
      wxFont(wxFontInfo(9).Bold().Family(wxFONTFAMILY_SWISS).FaceName("Noto Sans CJK SC"));
  if (!m_fontCaption.IsOk())
    m_fontCaption = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
  // wxAutoBufferedPaintDC needs this style. OnPaint then has to cover the whole background itself,
  // as nothing is erased beforehand.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_pClient = new wxPanel(this, wxID_ANY);

  Bind(wxEVT_PAINT, &ZOdivoZirov::OnPaint, this);
  Bind(wxEVT_SIZE, &ZOdivoZirov::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &ZOdivoZirov::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &ZOdivoZirov::OnLeftUp, this);
  Bind(wxEVT_MOTION, &ZOdivoZirov::OnMotion, this);
  Bind(wxEVT_LEAVE_WINDOW, &ZOdivoZirov::OnLeave, this);
  Bind(wxEVT_LEFT_DCLICK, &ZOdivoZirov::OnDoubleClick, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &ZOdivoZirov::OnCaptureLost, this);
  // The client area is a child window: a move of the mouse into it ends the hot look.
  m_pClient->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
    if (m_buttons.OnLeaveCaption()) RepaintCaption();
    event.Skip();
  });
  if (!variant.resizable) {
    // Stays at wxDefaultSize for a resizable window; ShowFullScreen uses that to tell the two
    // kinds apart.
    m_fixedSize = size;
    SetMinSize(size);
    SetMaxSize(size);
  }
  // The base constructor set the size before OnSize was bound, so the first layout and shape are
  // made by hand.
  wxSizeEvent initial(GetSize());
  OnSize(initial);
}

ZOdivoZirov::~ZOdivoZirov() {
  // A window closed in the middle of a press or a drag lets the mouse go first.
  if (HasCapture()) ReleaseMouse();
}

// Gives the window its outline. The last shaped size is remembered to skip needless work, so a
// change of state at the same size must reset m_shapedSize first, as ShowFullScreen does.
void ZOdivoZirov::Reshape() {
  wxSize size = GetSize();
  if (size == m_shapedSize) return;  // a move keeps the shape
  m_shapedSize = size;
  wxRegion region;
  if (m_bFullScreen) {
    // The screen's corners are square.
    region.Union(0, 0, size.x, size.y);
    SetShape(region);
    return;
  }
  for (const SkinRect& run : SkinLayout::RoundedShape(size.x, size.y))
    region.Union(run.x, run.y, run.width, run.height);
  SetShape(region);
}

void ZOdivoZirov::OnSize(wxSizeEvent& event) {
  // The size is read from the window, not from the event, so callers may pass any size event.
  wxSize size = GetSize();
  SkinRect client =
      m_bFullScreen ? SkinRect{0, 0, size.x, size.y} : m_layout.ClientRect(size.x, size.y);
  if (m_pClient) {
    m_pClient->SetSize(client.x, client.y, client.width, client.height);
    m_pClient->Layout();
  }
  Reshape();
  Refresh(false);
  // Without Skip, wxFrame's own size handling does not run; it would stretch a single child over
  // the whole client area, covering the border and caption.
  event.Skip(false);
}

void ZOdivoZirov::RepaintCaption() {
  // The pictures start at 4 and are 23 high, so the 27 rows above the client area hold them
  // completely.
  RefreshRect(wxRect(0, 0, GetSize().x, SkinLayout::kClientTop), false);
}

void ZOdivoZirov::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  int W = GetSize().x, H = GetSize().y;
  dc.SetBackground(wxBrush(wxColour(196, 218, 250)));
  dc.Clear();
  dc.SetPen(*wxTRANSPARENT_PEN);
  for (const SkinLine& line : SkinLayout::BorderLines(W, H)) {
    // In a very small window a line can come out with no or negative length.
    if (line.rect.width <= 0 || line.rect.height <= 0) continue;
    dc.SetBrush(wxBrush(wxColour(line.red, line.green, line.blue)));
    dc.DrawRectangle(line.rect.x, line.rect.y, line.rect.width, line.rect.height);
  }
  SkinRect fill = m_layout.CaptionFill(W);
  // The fill picture is one pixel wide and is repeated for each column; a width of zero or less
  // draws nothing.
  for (int x = fill.x; x < fill.x + fill.width; ++x)
    dc.DrawBitmap(m_pictures.CaptionFill(), x, fill.y);
  dc.DrawBitmap(m_pictures.CaptionLeft(), 0, SkinLayout::kCaptionTop);
  for (CaptionButton button :
       {CaptionButton::Close, CaptionButton::Maximise, CaptionButton::Minimise}) {
    SkinRect rect = m_layout.ButtonRect(button, W);
    if (rect.width == 0) continue;
    const wxBitmap& picture = m_pictures.Button(button, m_buttons.LookOf(button));
    // The minimise picture is narrower than its cell in the maker's pictures; ours fill it.
    dc.DrawBitmap(picture, rect.x, rect.y);
  }
  if (m_layout.Variant().drawsTitle) {
    // In a window 300 wide the title gets 200 pixels from x = 30. Below 100 the width turns
    // negative, so the ellipsizing clamps it to 0.
    SkinRect title = m_layout.TitleRect(W);
    dc.SetFont(m_fontCaption);
    dc.SetTextForeground(wxColour(0, 64, 128));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxString text = wxControl::Ellipsize(GetTitle(), dc, wxELLIPSIZE_END, std::max(0, title.width));
    dc.DrawLabel(text, wxRect(title.x, title.y, title.width, title.height),
                 wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
  }
}

void ZOdivoZirov::OnLeftDown(wxMouseEvent& event) {
  wxPoint at = event.GetPosition();
  if (!m_layout.InCaption(at.y)) return event.Skip();
  if (m_buttons.OnCaptionPress(GetSize().x, at.x, at.y)) {
    RepaintCaption();
  } else {
    // The free part of the caption drags the window (a maximised one stays where it is).
    if (m_bMaximised) return;
    m_bDragging = true;
    // The press point inside the window, which OnMotion keeps under the pointer.
    m_dragOffset = at;
  }
  // With the mouse captured, moves and the release still arrive here when the pointer is outside
  // the window. The test avoids capturing twice.
  if (!HasCapture()) CaptureMouse();
}

void ZOdivoZirov::OnLeftUp(wxMouseEvent& event) {
  // The capture is given up before anything else, since the action below may minimise or close the
  // window.
  if (HasCapture()) ReleaseMouse();
  if (m_bDragging) {
    m_bDragging = false;
    return;
  }
  // The press did not begin on a caption button, so there is nothing to complete.
  if (m_buttons.PressedButton() == 0) return event.Skip();
  wxPoint at = event.GetPosition();
  CaptionAction action = m_buttons.OnRelease(GetSize().x, at.x, at.y);
  RepaintCaption();
  if (action != CaptionAction::None) OnCaptionAction(action);
}

void ZOdivoZirov::OnMotion(wxMouseEvent& event) {
  wxPoint at = event.GetPosition();
  if (m_bDragging) {
    // With a press at (40, 10) and the pointer now at (540, 310) on the screen, the window goes to
    // (500, 300).
    Move(ClientToScreen(at) - m_dragOffset);
    return;
  }
  bool repaint = m_layout.InCaption(at.y) ? m_buttons.OnCaptionMove(GetSize().x, at.x, at.y)
                                          : m_buttons.OnLeaveCaption();
  if (repaint) RepaintCaption();
  event.Skip();
}

void ZOdivoZirov::OnLeave(wxMouseEvent& event) {
  // During a press the capture keeps reporting moves, so leaving the window does not end the
  // button's look here.
  if (m_buttons.PressedButton() == 0 && m_buttons.OnLeaveCaption()) RepaintCaption();
  event.Skip();
}

void ZOdivoZirov::OnDoubleClick(wxMouseEvent& event) {
  wxPoint at = event.GetPosition();
  // A double-click on a button must not toggle the window as one on the free caption does.
  if (!m_layout.InCaption(at.y) ||
      m_layout.HitTestButton(GetSize().x, at.x, at.y) != CaptionButton::None)
    return event.Skip();
  if (m_layout.Variant().doubleClickToggles) ToggleMaximise();
}

// wxWidgets expects this handler from any window that captures the mouse. The capture is already
// gone, so it is not released here.
void ZOdivoZirov::OnCaptureLost(wxMouseCaptureLostEvent&) {
  m_bDragging = false;
  if (m_buttons.OnCaptureLost()) RepaintCaption();
}

void ZOdivoZirov::ToggleMaximise() {
  if (m_bMaximised) {
    m_bMaximised = false;
    SetSize(m_restoreRect);
    return;
  }
  // Must be read before SetSize, or the rectangle to restore would be the maximised one.
  m_restoreRect = GetRect();
  m_bMaximised = true;
  SkinRect area = MaximisedRect(m_szWorkArea);
  SetSize(area.x, area.y, area.width, area.height);
}

bool ZOdivoZirov::ShowFullScreen(bool show, long style) {
  if (show == m_bFullScreen) return false;
  // Set before the base call, because OnSize and Reshape read the flag if a size event arrives
  // during it.
  m_bFullScreen = show;
  m_shapedSize = wxDefaultSize;  // shaped again for the new state
  if (show) m_beforeFullScreen = GetRect();
  // Both hints at once: the window manager is told of a maximum size only with a minimum.
  if (show && m_fixedSize != wxDefaultSize) SetSizeHints(wxDefaultSize, wxDefaultSize);
  const bool changed = wxFrame::ShowFullScreen(show, style);
  if (!show) {
    // The fixed limits come back before the old rectangle is applied.
    if (m_fixedSize != wxDefaultSize) SetSizeHints(m_fixedSize, m_fixedSize);
    SetSize(m_beforeFullScreen);
  }
  // A size event comes only when the size really changes, so the layout and shape for the new
  // state are brought up to date directly.
  wxSizeEvent resized(GetSize());
  OnSize(resized);
  return changed;
}

void ZOdivoZirov::OnCaptionAction(CaptionAction action) {
  switch (action) {
    case CaptionAction::Minimise:
      Iconize(true);
      break;
    case CaptionAction::MaximiseOrRestore:
      ToggleMaximise();
      break;
    case CaptionAction::Close:
      // Sends a close event, which a handler may veto, so the window can still be there
      // afterwards.
      Close();
      break;
    case CaptionAction::None:
      break;
  }
}

}  // namespace kovi
