// The maker's window: menu bar, the three toolbars, the editing movie and the notification
// pop-up around CMainFrameCore, which does the work. The window forwards commands and movie
// events to the core and shows the core's state (enabled and checked commands, page selector).
#pragma once

#include <wx/aui/aui.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <memory>
#include <string>
#include <vector>

#include "Kovidesk/base/FrameServices.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovidesk/ui/NativeBars.h"
#include "Kovidesk/ui/StartupArguments.h"
#include "Kovidesk/ui/WxModalServices.h"
#include "language/TextMarker.h"
#include "skin/ZOdivoZirov.h"

namespace kovi::ui {}  // namespace kovi::ui
namespace kovi {
class CFlashPaneView;
class CShockwaveFlash;
}  // namespace kovi
namespace kovi::ui {

class CNotificationPopup;
class CWrittenFilePopup;
class CConversionBar;
class CWorkerReplies;

// Asked instead when the maker is closed while a magazine is saved, opened or published.
inline constexpr const char* kStopWorkQuestion = N_("杂志正在保存、打开或发布。要取消并退出吗？");
inline constexpr const char* kMakerWindowTitle = N_("Kovi - 制作器");

class CMainFrame : public ZOdivoZirov, public IFrameServices {
 public:
  // ui: the questions and dialogs; the real dialogs when null.
  CMainFrame(const AppPaths& paths, const StartupRequest& request,
             std::unique_ptr<CWxModalServices> ui = nullptr);
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  CMainFrameCore& Core() { return *m_core; }
  // The questions and dialogs the frame and its core use.
  CWxModalServices& Dialogs() const { return *m_dialogs; }
  // 工具 → 语言, the submenu of the language choice.
  wxMenuItem* LanguageMenu() const { return m_languageMenu; }
  wxChoice* PageSelector() const { return m_pPageSelector; }
  // "标准工具", "编辑按钮", "页按钮".
  wxToolBar* Toolbar(int index) const { return m_toolbars[static_cast<size_t>(index)]; }
  CEmbeddedMenuBar* MenuCommandBar() const { return m_menuBar; }
  CNotificationPopup* Popup() const { return m_wndPopup; }
  CShockwaveFlash* EditFlash() const;
  // True once the editing movie has loaded (and a project named at start was opened).
  bool EditingMovieLoaded() const { return m_bMovieLoaded; }

  // Runs a menu or toolbar command as the author's choice would.
  void RunCommand(int commandId);
  CommandState StateOf(int commandId) const;

  // IFrameServices
  void ShowNotification(const std::string& title, const std::string& text) override;
  void ShowWrittenFile(const std::string& title, const std::string& path) override;
  void CloseNotification(const std::string& title) override;
  // The notice of a written file; null until the first one.
  CWrittenFilePopup* WrittenFilePopup() const { return m_wndWrittenFile; }
  void PostCommand(int commandId) override;
  void CloseWithoutAsking() override;
  void CloseAsking() override;
  void OpenWebSite() override;
  void OpenHelp() override;
  void ShowAbout() override;

  // A reply of the conversion worker, on the user-interface thread.
  void OnWorkerReply(uint32_t message, int32_t jobId);
  void OnWorkerProgress(int32_t jobId, int permille);
  // The conversion strip follows the worker: shown with the conversion in flight, hidden after.
  void UpdateConversionBar();
  CConversionBar* ConversionBar() const { return m_conversionBar; }

 private:
  void CreateMenuBar();
  void AppendLanguageMenu(wxMenu* tools);
  void ChooseLanguage(const std::string& setting);
  void CreateToolbars();
  void FitTopBarLabels(int width);
  void ShowPageList();
  // Gives the keyboard to the editing movie when nothing in the window holds it.
  void KeepKeyboardInWindow();
  void CreateEditPane();
  void LoadEditingMovie();
  void OnEditingMovieLoaded();
  void OnFSCommand(const std::string& command, const std::string& argument);
  void SyncPageSelector();
  void OnClose(wxCloseEvent& event);
  // Long work is given up when the author agrees (the window is then destroyed); false when the
  // close is dealt with here.
  bool StopWorkBeforeClosing(wxCloseEvent& event);

  wxAuiManager m_paneManager;
  CNotificationPopup* m_wndPopup = nullptr;
  CWrittenFilePopup* m_wndWrittenFile = nullptr;
  CConversionBar* m_conversionBar = nullptr;
  CFlashPaneView* m_wndEditPane = nullptr;
  CEmbeddedMenuBar* m_menuBar = nullptr;
  wxMenuItem* m_languageMenu = nullptr;
  wxChoice* m_pPageSelector = nullptr;
  wxToolBar* m_toolbars[3] = {nullptr, nullptr, nullptr};
  std::unique_ptr<IModalServices> m_ui;
  CWxModalServices* m_dialogs = nullptr;      // the same object as m_ui
  std::shared_ptr<CWorkerReplies> m_replies;  // outlives the core, whose worker posts to it
  std::unique_ptr<CMainFrameCore> m_core;
  std::string m_strProjectToOpen;
  bool m_bMovieLoaded = false;
  bool m_bExitAnswered = false;  // the author has already said the maker may end
};

}  // namespace kovi::ui
