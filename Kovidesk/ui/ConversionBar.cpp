/*
 * Shows one conversion at a time. ShowState keeps the job's id along with its text and progress,
 * and the button passes the id last shown to the owner's callback, which does the cancelling.
 */
#include "Kovidesk/ui/ConversionBar.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "language/Translate.h"

namespace kovi::ui {

CConversionBar::CConversionBar(wxWindow* parent, std::function<void(int32_t)> onCancel)
    : wxPanel(parent), m_onCancel(std::move(onCancel)) {
  m_label = new wxStaticText(this, wxID_ANY, wxEmptyString);
  // The range is 1000 so that a permille value goes in unscaled.
  m_gauge = new wxGauge(this, wxID_ANY, 1000, wxDefaultPosition, wxSize(220, -1));
  m_cancel = new wxButton(this, wxID_ANY, _("取消转换"));
  m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_onCancel) m_onCancel(m_jobId);
  });
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_label, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  row->Add(m_gauge, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
  row->Add(m_cancel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxTOP | wxBOTTOM, 4);
  SetSizer(row);
}

void CConversionBar::ShowState(const CConversionJobs::ConversionState& state) {
  m_jobId = state.jobId;
  wxString text = _("正在转换视频：") + wxString::FromUTF8(state.name);
  // Negative means the progress is unknown, so no percentage is shown. The division rounds down:
  // 456 gives 45%.
  if (state.permille >= 0) text += wxString::Format("  %d%%", state.permille / 10);
  if (state.waiting > 0) {
    text += wxString::Format(_("（还有 %zu 个等待转换）"), state.waiting);
  }
  // Permille 450 to 459 all read 45%, so the label is set again only when its words change.
  if (text != m_text) {
    m_text = text;
    m_label->SetLabel(text);
  }
  if (state.permille >= 0)
    m_gauge->SetValue(state.permille);
  else
    m_gauge->Pulse();
}

}  // namespace kovi::ui
