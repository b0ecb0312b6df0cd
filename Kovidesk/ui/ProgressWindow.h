// The progress window of long work: what it is, a bar for how far it has got, and 取消, which
// asks the work to stop. Modeless, so the main window keeps drawing behind it.
#pragma once

#include <wx/dialog.h>

#include <functional>

#include "language/TextMarker.h"

class wxButton;
class wxGauge;
class wxStaticText;

namespace kovi::ui {

// The cancel button's label, and what it says once pressed while the work winds down.
inline constexpr const char* kCancelLabel = N_("取消");
inline constexpr const char* kCancellingLabel = N_("正在取消……");

class CProgressWindow : public wxDialog {
 public:
  CProgressWindow(wxWindow* parent, const wxString& text, std::function<void()> onCancel);

  // Thousandths done; negative when the total is not known.
  void ShowPermille(int permille);
  wxButton* CancelButton() const { return m_cancel; }

 private:
  void Cancel();

  std::function<void()> m_onCancel;
  wxGauge* m_gauge = nullptr;
  wxButton* m_cancel = nullptr;
};

}  // namespace kovi::ui
