// The small notification at the frame's corner: a title, a text, the application icon and a close
// box, shown for ten seconds with a short fade in. One at a time; a click anywhere closes it.
#pragma once

#include <wx/bitmap.h>
#include <wx/popupwin.h>
#include <wx/timer.h>

namespace kovi::ui {

class CNotificationPopup : public wxPopupWindow {
 public:
  explicit CNotificationPopup(wxWindow* owner);
  // Dropped while a notification is on screen.
  void ShowNotification(const wxString& title, const wxString& text);
  bool IsShowing() const { return IsShown(); }
  bool IsFadingIn() const { return m_animationTimer.IsRunning(); }
  const wxString& Title() const { return m_title; }
  void ClosePopup();

  static constexpr int kWidth = 170, kHeight = 70;
  static constexpr int kDisplayMs = 10000, kAnimationMs = 350;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnAnimationStep(wxTimerEvent& event);

  wxWindow* m_owner;
  wxString m_title;
  wxString m_text;
  wxBitmap m_icon;
  wxTimer m_closeTimer;
  wxTimer m_animationTimer;
  int m_nStep = 0;
};

}  // namespace kovi::ui
