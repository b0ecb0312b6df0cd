// The maker's question box: the question, its icon and two or three buttons. Only a button is an
// answer; closing the box by its title bar or Escape answers Cancel, which changes nothing.
#pragma once

#include <wx/dialog.h>

#include "Kovidesk/base/ModalServices.h"

namespace kovi::ui {

class CQuestionDialog : public wxDialog {
 public:
  CQuestionDialog(wxWindow* parent, const Question& question);
  // Shows the box modally and gives the author's answer.
  Reply AskModal();
  const wxString& Text() const { return m_text; }

 private:
  wxString m_text;
};

}  // namespace kovi::ui
