// The strip under the editing surface while videos are converted: which file, how far, how many
// wait behind it, and a button to give the conversion up. Hidden when nothing is converted.
#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <functional>

#include "Kovidesk/media/ConversionJobs.h"

class wxGauge;
class wxStaticText;
class wxButton;

namespace kovi::ui {

class CConversionBar : public wxPanel {
 public:
  CConversionBar(wxWindow* parent, std::function<void(int32_t jobId)> onCancel);
  void ShowState(const CConversionJobs::ConversionState& state);

  const wxString& Text() const { return m_text; }
  wxButton* CancelButton() const { return m_cancel; }

 private:
  std::function<void(int32_t)> m_onCancel;
  int32_t m_jobId = 0;
  wxString m_text;
  wxStaticText* m_label = nullptr;
  wxGauge* m_gauge = nullptr;
  wxButton* m_cancel = nullptr;
};

}  // namespace kovi::ui
