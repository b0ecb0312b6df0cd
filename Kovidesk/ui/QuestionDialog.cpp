/*
 * Builds a modal question box from a Question and turns the way it was closed into a Reply. The
 * Yes and No buttons end the box with their own ids, Escape ends it with wxID_CANCEL, and AskModal
 * maps the modal result to the answer.
 */
#include "Kovidesk/ui/QuestionDialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "language/Translate.h"

namespace kovi::ui {

CQuestionDialog::CQuestionDialog(wxWindow* parent, const Question& question)
    : wxDialog(parent, wxID_ANY, _(question.caption)), m_text(_(question.text)) {
  auto* text = new wxBoxSizer(wxHORIZONTAL);
  text->Add(new wxStaticBitmap(this, wxID_ANY,
                               wxArtProvider::GetBitmapBundle(wxART_QUESTION, wxART_MESSAGE_BOX)),
            0, wxALIGN_TOP | wxRIGHT, FromDIP(12));
  text->Add(new wxStaticText(this, wxID_ANY, m_text), 1, wxALIGN_CENTER_VERTICAL);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  // The order of the calls is the order of the buttons from left to right, after the spacer that
  // pushes them to the right edge.
  auto add = [&](wxWindowID id, const std::string& label) {
    auto* button = new wxButton(this, id, _(label));
    buttons->Add(button, 0, wxLEFT, FromDIP(8));
    return button;
  };
  add(wxID_YES, question.yesLabel)->SetDefault();
  add(wxID_NO, question.noLabel);
  // An empty label means a box with two buttons.
  if (!question.cancelLabel.empty()) add(wxID_CANCEL, question.cancelLabel);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent& event) { EndModal(event.GetId()); }, wxID_YES);
  // No needs its own handler: the dialog's standard handling ends it for the affirmative and
  // escape ids, and wxID_NO is neither.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent& event) { EndModal(event.GetId()); }, wxID_NO);
  // Escape and the title bar's close button end the box with Cancel even without that button (the
  // toolkit would ignore Escape where no Cancel button is).
  SetEscapeId(wxID_CANCEL);
  SetAffirmativeId(wxID_YES);
  // Escape together with a modifier key is passed on like other keys.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
      EndModal(wxID_CANCEL);
    else
      event.Skip();
  });

  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(text, 1, wxEXPAND | wxALL, FromDIP(16));
  all->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(16));
  SetSizerAndFit(all);
  CentreOnParent();
}

Reply CQuestionDialog::AskModal() {
  switch (ShowModal()) {
    case wxID_YES:
      return Reply::Yes;
    case wxID_NO:
      return Reply::No;
    // Results other than Yes and No, wxID_CANCEL among them, count as Cancel.
    default:
      return Reply::Cancel;
  }
}

}  // namespace kovi::ui
