// The short dialog of 插入 → PDF文档…: where the pages go, which pages, and whether each wide
// PDF page is a spread to split. The checks and the import are the core's (CPdfImportFlow).
#pragma once

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "Kovidesk/base/ModalServices.h"

namespace kovi::ui {

class CPdfImportDialog : public wxDialog {
 public:
  CPdfImportDialog(wxWindow* parent, const std::string& fileName, int pageCount);
  PdfImportChoice Result() const;

 private:
  wxRadioBox* m_placement = nullptr;
  wxTextCtrl* m_pages = nullptr;
  wxCheckBox* m_spreads = nullptr;
};

}  // namespace kovi::ui
