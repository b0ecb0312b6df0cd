// The short dialog of 插入 → PDF文档…: where the pages go, which pages, and whether each wide
// PDF page is a spread to split. A page range the document does not hold is refused with a
// message and the dialog stays open to correct it; the import is the core's (CPdfImportFlow).
#pragma once

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "Kovidesk/base/ModalServices.h"

namespace kovi::ui {

class CPdfImportDialog : public wxDialog {
 public:
  CPdfImportDialog(wxWindow* parent, IModalServices& ui, const std::string& fileName,
                   int pageCount);
  PdfImportChoice Result() const;
  wxTextCtrl* PagesField() const { return m_pages; }

 private:
  void OnOk(wxCommandEvent& event);

  IModalServices& m_ui;
  int m_nPageCount;
  wxRadioBox* m_placement = nullptr;
  wxTextCtrl* m_pages = nullptr;
  wxCheckBox* m_spreads = nullptr;
};

}  // namespace kovi::ui
