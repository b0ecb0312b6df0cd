// Answers every dialog that opens as the author would, with the real pointer: once the chosen
// button is on the screen, it is clicked (or the test's own act runs instead).
#pragma once

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Kovidesk/ui/ProgressWindow.h"
#include "Kovidesk/ui/QuestionDialog.h"
#include "support/GuiSession.h"

namespace kovi::test {

// The click waits until the window has taken in the pointer's arrival: a button reacts only to
// a press that comes after the pointer entered it.
inline void ClickOn(wxWindow* window) {
  const wxRect rect = window->GetScreenRect();
  const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
  bool entered = false;
  auto onEnter = [&entered](wxMouseEvent& event) {
    entered = true;
    event.Skip();
  };
  window->Bind(wxEVT_ENTER_WINDOW, onEnter);
  const std::string move =
      "xdotool mousemove " + std::to_string(centre.x) + " " + std::to_string(centre.y);
  EXPECT_EQ(std::system(move.c_str()), 0) << move;
  // A pointer that was there already brings no arrival: then its place is enough.
  GuiSession::WaitUntil([&] { return entered; }, 3000);
  window->Unbind(wxEVT_ENTER_WINDOW, onEnter);
  EXPECT_EQ(std::system("xdotool click 1"), 0);
}

class DialogAnswerer : public wxEventFilter {
 public:
  // What to do instead of clicking the button, given the dialog once the button shows.
  using Act = std::function<void(wxDialog& dialog)>;

  DialogAnswerer() { wxEvtHandler::AddFilter(this); }
  ~DialogAnswerer() override { wxEvtHandler::RemoveFilter(this); }
  void Answer(int buttonId) { m_nButton = buttonId; }
  void ActInstead(Act act) { m_act = std::move(act); }
  std::vector<wxString> asked;
  std::vector<wxString> texts;  // what each message box said

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_SHOW) {
      auto* dialog = wxDynamicCast(event.GetEventObject(), wxDialog);
      // The progress window asks nothing: the test presses its button itself.
      if (dynamic_cast<ui::CProgressWindow*>(dialog) != nullptr) return Event_Skip;
      if (dialog != nullptr && static_cast<wxShowEvent&>(event).IsShown()) {
        asked.push_back(dialog->GetTitle());
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
          texts.push_back(box->GetMessage());
        if (auto* box = dynamic_cast<ui::CQuestionDialog*>(dialog)) texts.push_back(box->Text());
        ActWhenMapped(dialog);
      }
    }
    return Event_Skip;
  }

 private:
  void ActWhenMapped(wxWeakRef<wxDialog> dialog) {
    wxTheApp->CallAfter([this, dialog] {
      if (!dialog) return;
      wxWindow* button = dialog->FindWindow(m_nButton);
      if (button == nullptr || !button->IsShownOnScreen() || button->GetScreenRect().IsEmpty()) {
        ActWhenMapped(dialog);
        return;
      }
      if (m_act)
        m_act(*dialog);
      else
        ClickOn(button);
    });
  }
  int m_nButton = wxID_YES;
  Act m_act;
};

}  // namespace kovi::test
