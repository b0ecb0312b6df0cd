/*
 * Collects the choices for a PDF import and checks the page range before OK may close the dialog.
 * The constructor builds the fields, Result reads them afresh on each call, and OnOk runs that
 * same reading through PageRangeProblem, so the range checked is the range the caller gets.
 */
#include "Kovidesk/ui/PdfImportDialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Kovidesk/pdf/PdfImportPlan.h"
#include "Kovidesk/ui/NativeBars.h"
#include "language/Translate.h"

namespace kovi::ui {

CPdfImportDialog::CPdfImportDialog(wxWindow* parent, IModalServices& ui,
                                   const std::string& fileName, int pageCount)
    : wxDialog(parent, wxID_ANY, _("插入PDF文档")), m_ui(ui), m_nPageCount(pageCount) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(
      new wxStaticText(this, wxID_ANY,
                       wxString::FromUTF8(
                           Filled(Tr(N_("{name}（共{count}页）")),
                                  {{"{name}", fileName}, {"{count}", std::to_string(pageCount)}}))),
      0, wxALL, 10);
  // The order matters: Result takes index 1 as replacing all pages.
  const wxString places[] = {_("插入到当前页之后"),
                             _("替换全部页面（第一页为封面，最后一页为封底）")};
  m_placement = new wxRadioBox(this, wxID_ANY, _("位置"), wxDefaultPosition, wxDefaultSize, 2,
                               places, 1, wxRA_SPECIFY_COLS);
  column->Add(m_placement, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  auto* range = new wxBoxSizer(wxHORIZONTAL);
  auto* rangeLabel = new wxStaticText(this, wxID_ANY, _("页码范围："));
  range->Add(rangeLabel, 0, wxALIGN_CENTER_VERTICAL);
  // Starts with the whole document: 12 pages give "1-12".
  m_pages = new wxTextCtrl(this, wxID_ANY, "1-" + std::to_string(pageCount));
  LabelControl(rangeLabel, m_pages);
  range->Add(m_pages, 1, wxLEFT, 6);
  column->Add(range, 0, wxEXPAND | wxALL, 10);
  m_spreads = new wxCheckBox(this, wxID_ANY, _("横向的PDF页是跨页，分成左右两页"));
  column->Add(m_spreads, 0, wxLEFT | wxRIGHT, 10);
  column->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  // The maker's own words on the buttons, as in its other boxes.
  if (auto* ok = FindWindow(wxID_OK)) ok->SetLabel(_("确定"));
  if (auto* cancel = FindWindow(wxID_CANCEL)) cancel->SetLabel(_("取消"));
  Bind(wxEVT_BUTTON, &CPdfImportDialog::OnOk, this, wxID_OK);
  // Fitting comes after the buttons have their new labels, so the size allows for those words.
  SetSizerAndFit(column);
  CentreOnParent();
}

void CPdfImportDialog::OnOk(wxCommandEvent& event) {
  const std::string problem = PageRangeProblem(Result().pages, m_nPageCount);
  // Skipping hands the event on to the dialog's own OK handling, which ends it; without the skip
  // the dialog stays open.
  if (problem.empty()) return event.Skip();
  m_ui.ShowMessage(problem, MessageIcon::Warning);
  m_pages->SetFocus();
  m_pages->SelectAll();
}

PdfImportChoice CPdfImportDialog::Result() const {
  PdfImportChoice choice;
  choice.replaceAll = m_placement->GetSelection() == 1;
  // Trim() takes white space from the right end, Trim(false) from the left: " 2-5 " becomes "2-5".
  choice.pages = m_pages->GetValue().Trim().Trim(false).utf8_string();
  choice.spreads = m_spreads->GetValue();
  return choice;
}

}  // namespace kovi::ui
