// The publish settings dialog "生成设置": two tab pages (file name, icon and category; the
// introduction) over CReleaseSettings, which holds the catalogue and makes the checks.
#pragma once

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include "Kovidesk/publish/PublishSettings.h"

namespace kovi::ui {

class CReleaseDialog : public wxDialog {
 public:
  // fileName: what the file name field starts with.
  CReleaseDialog(wxWindow* parent, IModalServices& ui, const std::string& fileName = {});

  PublishSettings Result() const { return m_settings.Result(); }
  CReleaseSettings& Settings() { return m_settings; }

  static constexpr int kConfirm = 1000, kCancel = 1001;
  static constexpr int kFileName = 1003, kBrowseFileName = 1004, kFirstLevel = 1005,
                       kSecondLevel = 1008, kIconPath = 1009, kBrowseIcon = 1012,
                       kIntroduction = 1014, kIconPreview = 1022, kLanguage = 1023;

 private:
  wxWindow* MakeReleasePage(wxWindow* parent);
  wxWindow* MakeBriefPage(wxWindow* parent);
  void FillSecondLevel();
  void ShowIconPreview();
  void OnBrowseFileName();
  void OnBrowseIcon();
  void OnConfirmRelease();

  IModalServices& m_ui;
  std::string m_initialFileName;
  CReleaseSettings m_settings;
  wxTextCtrl* m_fileName = nullptr;
  wxTextCtrl* m_iconPath = nullptr;
  wxStaticBitmap* m_iconPreview = nullptr;
  wxChoice* m_firstLevel = nullptr;
  wxChoice* m_secondLevel = nullptr;
  wxTextCtrl* m_introduction = nullptr;
  wxTextCtrl* m_language = nullptr;
};

}  // namespace kovi::ui
