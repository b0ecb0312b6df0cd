// The maker's questions and modal windows as real dialogs: message boxes, the file and colour
// dialogs, the page-template editor and the publish settings.
#pragma once

#include <wx/weakref.h>
#include <wx/window.h>

#include <memory>

#include "Kovidesk/base/ModalServices.h"
#include "Kovidesk/ui/ProgressPacing.h"
#include "Kovidesk/ui/ProgressWindow.h"

namespace kovi {
class CMainFrameCore;
}

namespace kovi::ui {

// "desc|patterns|desc|patterns||" as the file dialogs of this toolkit take it (no empty ends).
std::string ToWildcard(const std::string& filter);

class CWxModalServices : public IModalServices {
 public:
  explicit CWxModalServices(wxWindow* parent);
  // The frame the dialogs belong to (when none was given) and its core, which the template
  // editor needs (paths, libraries, questions).
  void AttachTo(wxWindow* frame, CMainFrameCore* core) {
    if (!m_parent) m_parent = frame;
    m_core = core;
  }

  void ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption) override;
  // The selectable part in a read-only text field, so a path or a notice can be copied.
  void ShowSelectableText(const std::string& text, const std::string& selectable,
                          const std::string& caption) override;
  bool AskYesNo(const std::string& text, const std::string& caption) override;
  Reply Ask(const Question& question) override;
  std::vector<std::string> ChooseFilesToOpen(const FileDialogSpec& dialog) override;
  std::optional<std::string> ChooseFileToSave(const FileDialogSpec& dialog) override;
  std::optional<Rgb> ChooseColour() override;
  std::optional<std::string> EditPageTemplate(const TemplateEditRequest& request) override;
  std::optional<PublishSettings> AskPublishSettings() override;
  std::optional<PdfImportChoice> AskPdfImport(const std::string& fileName, int pageCount) override;
  std::optional<std::string> AskPassword(const std::string& text) override;
  // A busy pointer at once; a progress window with 取消 once the work has taken a moment.
  void BeginProgress(const std::string& text) override;
  void ReportProgress(uint64_t done, uint64_t total) override;
  void EndProgress() override;
  // True once 取消 was pressed during the current work.
  bool CancelRequested() const override { return m_cancelRequested; }
  // The progress window while it is shown.
  CProgressWindow* ProgressWindow() const { return m_progress.get(); }
  ~CWxModalServices() override;

 private:
  wxWindow* Parent() const { return m_parent.get(); }
  wxWeakRef<wxWindow> m_parent;
  CMainFrameCore* m_core = nullptr;
  CProgressPacing m_pacing;
  std::string m_progressText;
  wxWeakRef<CProgressWindow> m_progress;
  // What held the keyboard before the progress window took it, to have it back afterwards.
  wxWeakRef<wxWindow> m_focusBefore;
  bool m_cancelRequested = false;
};

}  // namespace kovi::ui
