/*
 * Builds the pane window around one movie host and hands the movie's FSCommand events to the sink
 * the frame has set.
 */
#include "moviehost/FlashPaneView.h"

#include <wx/sizer.h>

namespace kovi {

CFlashPaneView* CFlashPaneView::CreateInFrame(wxWindow* frame) {
  if (GetHandle()) return this;
  if (!Create(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_CHILDREN))
    return nullptr;
  Hide();
  m_wndFlash = new CShockwaveFlash(this, kFlashControlId);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_wndFlash, 1, wxEXPAND);
  SetSizer(sizer);
  Bind(EVT_KOVI_FSCOMMAND, &CFlashPaneView::OnFSCommand, this);
  return this;
}

void CFlashPaneView::OnFSCommand(CFSCommandEvent& event) {
  // An event not taken here is skipped, so wxWidgets goes on looking for another handler.
  if (m_sink && event.GetId() == kFlashControlId)
    m_sink(event.Command(), event.Argument());
  else
    event.Skip();
}

}  // namespace kovi
