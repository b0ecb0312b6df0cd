// The page toolbar's narrow previous/next buttons: a plain button face with a drawn arrow.
// A click sends the button's command to the frame, as a toolbar button would.
#pragma once

#include <wx/control.h>

#include "Kovidesk/ui/ArrowShape.h"

namespace kovi::ui {

class CMyControlButton : public wxControl {
 public:
  CMyControlButton(wxWindow* parent, int commandId, ArrowDirection direction,
                   wxEvtHandler* commandTarget);
  ArrowDirection Direction() const { return m_direction; }
  // Width and height of the button; the arrow fits in 19 x 22.
  static wxSize ButtonSize() { return wxSize(19, 22); }

 private:
  wxSize DoGetBestSize() const override { return ButtonSize(); }
  bool AcceptsFocus() const override { return false; }
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);

  ArrowDirection m_direction;
  wxEvtHandler* m_commandTarget;
  bool m_bHot = false;
  bool m_bPressed = false;
};

}  // namespace kovi::ui
