/*
 * Shows how far long work has got and passes on a request to stop it. ShowPermille moves the
 * gauge; the button and the close event meet in Cancel, which calls m_onCancel and leaves the
 * window open.
 */
#include "Kovidesk/ui/ProgressWindow.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Kovidesk/base/ModalServices.h"
#include "language/Translate.h"

namespace kovi::ui {

CProgressWindow::CProgressWindow(wxWindow* parent, const wxString& text,
                                 std::function<void()> onCancel)
    : wxDialog(parent, wxID_ANY, _(kMakerTitle), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxFRAME_FLOAT_ON_PARENT),
      m_onCancel(std::move(onCancel)) {
  auto* label = new wxStaticText(this, wxID_ANY, text);
  m_gauge = new wxGauge(this, wxID_ANY, 1000, wxDefaultPosition, wxSize(320, -1),
                        wxGA_HORIZONTAL | wxGA_SMOOTH);
  m_cancel = new wxButton(this, wxID_CANCEL, _(kCancelLabel));
  // The button, Escape and the window manager's close all ask the work to stop; the window goes
  // when the work has wound down.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    if (event.CanVeto()) event.Veto();
    Cancel();
  });
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(label, 0, wxALL, 12);
  column->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->Add(m_cancel, 0, wxALIGN_RIGHT | wxALL, 12);
  SetSizerAndFit(column);
  CentreOnParent();
}

void CProgressWindow::Cancel() {
  // The disabled button doubles as the mark that cancelling has begun, so a second close or Escape
  // does not call m_onCancel again.
  if (!m_cancel->IsEnabled()) return;
  m_cancel->SetLabel(_(kCancellingLabel));
  m_cancel->Disable();
  if (m_onCancel) m_onCancel();
}

// The gauge runs to 1000, so 250 fills a quarter of it; a negative value makes it pulse instead.
void CProgressWindow::ShowPermille(int permille) {
  if (permille < 0)
    m_gauge->Pulse();
  else
    m_gauge->SetValue(permille);
}

}  // namespace kovi::ui
