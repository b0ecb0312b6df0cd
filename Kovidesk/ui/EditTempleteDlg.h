// The page-template editor window: a toolbar (预览, 确定, 取消), the template's element list with
// check boxes under its header picture, and the template-editor movie. The logic is
// CTemplateEditorCore; this window lays it out and forwards to it.
#pragma once

#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/toolbar.h>

#include <memory>

#include "Kovidesk/base/ModalServices.h"
#include "Kovidesk/ui/TemplateEditorCore.h"
#include "moviehost/ShockwaveFlash.h"

namespace kovi {
class CMainFrameCore;
}

namespace kovi::ui {

class CEditTempleteDlg : public wxDialog {
 public:
  CEditTempleteDlg(wxWindow* frame, CMainFrameCore& core, const TemplateEditRequest& request);
  ~CEditTempleteDlg() override;

  const std::string& Result() const { return m_core->Result(); }
  CTemplateEditorCore& Core() { return *m_core; }
  wxCheckListBox* ElementList() const { return m_listElements; }
  CShockwaveflash_edit_templete* Flash() const { return m_wndFlash; }

  static constexpr int kPreview = 32838, kOk = 32839, kCancel = 32840;

 private:
  void OnFSCommand(const std::string& command, const std::string& argument);
  void SyncList();
  void OnCancel();

  wxToolBar* m_wndToolBar = nullptr;
  wxCheckListBox* m_listElements = nullptr;
  CShockwaveflash_edit_templete* m_wndFlash = nullptr;
  std::unique_ptr<CTemplateEditorCore> m_core;
};

}  // namespace kovi::ui
