#include "Kovidesk/ui/WxModalServices.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
// The generic box builds on the declarations of the native one above.
#include <wx/generic/msgdlgg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <algorithm>

#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovidesk/ui/EditTempleteDlg.h"
#include "Kovidesk/ui/PdfImportDialog.h"
#include "Kovidesk/ui/QuestionDialog.h"
#include "Kovidesk/ui/ReleaseDialog.h"
#include "language/Translate.h"

namespace kovi::ui {

// Every text the maker's logic hands over is shown in the program's language: the logic marks
// its texts (N_) and leaves the translating to the window that shows them.
namespace {
// Converts without translating, for data such as paths that must reach the dialog unchanged.
wxString Wx(const std::string& text) { return wxString::FromUTF8(text); }

long IconStyle(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return wxICON_INFORMATION;
    case MessageIcon::Warning:
      return wxICON_WARNING;
    case MessageIcon::Error:
      return wxICON_ERROR;
    case MessageIcon::None:
      break;
  }
  // The dialog picks its plain information look itself (it has no look without an icon).
  return 0;
}
}  // namespace

// Strips trailing bars only: "Text|*.txt||" becomes "Text|*.txt", with the inner separators kept.
// Input that is empty or all bars gives an empty string.
std::string ToWildcard(const std::string& filter) {
  std::string text = filter;
  while (!text.empty() && text.back() == '|') text.pop_back();
  return text;
}

void CWxModalServices::ShowMessage(const std::string& text, MessageIcon icon,
                                   const std::string& caption) {
  wxGenericMessageDialog box(Parent(), _(text), _(caption), wxOK | IconStyle(icon));
  box.SetOKLabel(_("确定"));
  box.ShowModal();
}

void CWxModalServices::ShowSelectableText(const std::string& text, const std::string& selectable,
                                          const std::string& caption) {
  wxDialog box(Parent(), wxID_ANY, _(caption));
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(&box, wxID_ANY, _(text)), 0, wxALL, 12);
  const bool lines = selectable.find('\n') != std::string::npos;
  auto* field = new wxTextCtrl(&box, wxID_ANY, Wx(selectable), wxDefaultPosition,
                               lines ? wxSize(480, 160) : wxDefaultSize,
                               wxTE_READONLY | (lines ? wxTE_MULTILINE : 0));
  // A one-line path is shown whole, up to a width that still fits the screen.
  if (!lines)
    field->SetMinSize(wxSize(std::min(field->GetTextExtent(Wx(selectable)).x + 24, 720), -1));
  column->Add(field, 1, wxLEFT | wxRIGHT | wxEXPAND, 12);
  auto* ok = new wxButton(&box, wxID_OK, _("确定"));
  ok->SetDefault();
  column->Add(ok, 0, wxALL | wxALIGN_RIGHT, 12);
  box.SetSizerAndFit(column);
  box.CentreOnParent();
  ok->SetFocus();
  box.ShowModal();
}

bool CWxModalServices::AskYesNo(const std::string& text, const std::string& caption) {
  Question question;
  question.text = text;
  question.caption = caption;
  // Any reply other than Yes counts as no.
  return Ask(question) == Reply::Yes;
}

Reply CWxModalServices::Ask(const Question& question) {
  CQuestionDialog box(Parent(), question);
  return box.AskModal();
}

std::vector<std::string> CWxModalServices::ChooseFilesToOpen(const FileDialogSpec& request) {
  long style = wxFD_OPEN;
  if (request.multiple) style |= wxFD_MULTIPLE;
  if (request.mustExist) style |= wxFD_FILE_MUST_EXIST;
  // The filter is translated first and trimmed afterwards, so trailing bars in a translation are
  // removed too. The folder is passed untranslated.
  wxFileDialog dialog(Parent(), _(request.title), Wx(request.initialFolder), wxEmptyString,
                      Wx(ToWildcard(_(request.filter).utf8_string())), style);
  std::vector<std::string> chosen;
  if (dialog.ShowModal() != wxID_OK) return chosen;
  wxArrayString paths;
  dialog.GetPaths(paths);
  for (const wxString& path : paths) chosen.push_back(path.utf8_string());
  return chosen;
}

std::optional<std::string> CWxModalServices::ChooseFileToSave(const FileDialogSpec& request) {
  // The replace question and the extension are the save flow's: the dialog asks nothing.
  wxFileDialog dialog(Parent(), _(request.title), Wx(request.initialFolder),
                      Wx(request.initialName), Wx(ToWildcard(_(request.filter).utf8_string())),
                      wxFD_SAVE);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.GetPath().utf8_string();
}

std::optional<Rgb> CWxModalServices::ChooseColour() {
  // The dialog opens with black selected. The result keeps red, green and blue and drops alpha.
  wxColourData data;
  data.SetColour(*wxBLACK);
  wxColourDialog dialog(Parent(), &data);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  const wxColour colour = dialog.GetColourData().GetColour();
  return Rgb{colour.Red(), colour.Green(), colour.Blue()};
}

std::optional<std::string> CWxModalServices::EditPageTemplate(const TemplateEditRequest& request) {
  // Until AttachTo supplies a core there is no editor to open, and the caller sees the same result
  // as a cancel.
  if (m_core == nullptr) return std::nullopt;
  CEditTempleteDlg dialog(Parent(), *m_core, request);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.Result();
}

std::optional<PublishSettings> CWxModalServices::AskPublishSettings() {
  // The publication is named after the project, as the author named it.
  CReleaseDialog dialog(Parent(), *this,
                        m_core ? SuggestedReleaseName(m_core->MagazinePath()) : std::string());
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.Result();
}

std::optional<PdfImportChoice> CWxModalServices::AskPdfImport(const std::string& fileName,
                                                              int pageCount) {
  CPdfImportDialog dialog(Parent(), *this, fileName, pageCount);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.Result();
}

std::optional<std::string> CWxModalServices::AskPassword(const std::string& text) {
  wxPasswordEntryDialog dialog(Parent(), _(text), _(kMakerTitle));
  // Confirming an empty field returns an empty string, which differs from the nullopt of a cancel.
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.GetValue().utf8_string();
}

}  // namespace kovi::ui

namespace kovi::ui {

// A null parent is allowed; AttachTo can fill it in later.
CWxModalServices::CWxModalServices(wxWindow* parent) : m_parent(parent) {}
CWxModalServices::~CWxModalServices() = default;

void CWxModalServices::BeginProgress(const std::string& text) {
  // A refused begin leaves the current text, cancel flag and pointer alone. An accepted one must
  // be matched by EndProgress, since wxWidgets counts busy-cursor calls.
  if (!m_pacing.Begin(CProgressPacing::Clock::now())) return;
  m_progressText = text;
  m_cancelRequested = false;
  wxBeginBusyCursor();
}

void CWxModalServices::ReportProgress(uint64_t done, uint64_t total) {
  const CProgressPacing::Step step = m_pacing.Report(CProgressPacing::Clock::now());
  if (step == CProgressPacing::Step::Nothing) return;
  if (step == CProgressPacing::Step::Show) {
    m_focusBefore = wxWindow::FindFocus();
    m_progress =
        new CProgressWindow(Parent(), _(m_progressText), [this] { m_cancelRequested = true; });
    m_progress->Show();
  }
  if (m_progress) m_progress->ShowPermille(CProgressPacing::Permille(done, total));
}

void CWxModalServices::EndProgress() {
  if (!m_pacing.End()) return;
  if (m_progress) {
    m_progress->Destroy();
    // Without this the main window is active again with nothing in it holding the keyboard, and
    // its shortcuts (Ctrl+S after an import, say) do nothing until the author clicks into it.
    if (wxWindow* before = m_focusBefore.get())
      before->SetFocus();
    else if (wxWindow* parent = Parent())
      parent->SetFocus();
  }
  m_progress = nullptr;
  m_focusBefore = nullptr;
  wxEndBusyCursor();
}

}  // namespace kovi::ui
