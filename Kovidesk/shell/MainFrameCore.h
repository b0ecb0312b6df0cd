// The display-free half of the maker's main window: the state it keeps about the magazine being
// edited and the parts that act on it. The window owns one, forwards commands and events to it,
// and implements the two service interfaces it talks back through.
#pragma once

#include <memory>
#include <string>

#include "Kovidesk/flash/FlashMovie.h"
#include "Kovidesk/project/KoviProject.h"
#include "Kovidesk/shell/AppPaths.h"
#include "Kovidesk/shell/FrameServices.h"
#include "Kovidesk/shell/ModalServices.h"

namespace kovi {

class CPageSelector;
class CCommandDispatcher;
class CProjectFlows;
class CMediaImporter;
class CConversionJobs;
class CReleaseFlow;
class CPreview;
class CClientHandOff;

class CMainFrameCore {
public:
  CMainFrameCore(AppPaths paths, IModalServices& ui, IFrameServices& frame);
  ~CMainFrameCore();
  CMainFrameCore(const CMainFrameCore&) = delete;
  CMainFrameCore& operator=(const CMainFrameCore&) = delete;

  // The base folder, fixed at its first use.
  const std::string& GetAppFolder();
  const AppPaths& Paths() const { return m_paths; }
  IModalServices& Ui() { return m_ui; }
  IFrameServices& Frame() { return m_frame; }
  CKoviProject& Project() { return *m_pProject; }

  // The editing movie; null until the editing pane is attached. Everything sent meanwhile is lost.
  void AttachEditFlash(IFlashMovie* movie) { m_pEditFlash = movie; }
  IFlashMovie* EditFlash() const { return m_pEditFlash; }
  void SetEditVariable(const std::string& name, const std::string& value);
  // The one-parameter answer to the editing movie, as "clsCommunicateToVc.addFile".
  void SendPanelCommand(const std::string& name, const std::string& value);

  // Keeps the raw command line (the text after the program name); false when it is empty.
  // Otherwise m_strCommandLine holds it decoded.
  bool ReadCommandLineMessage(const std::string& rawCommandLine);

  CPageSelector& PageSelector() { return *m_pPageSelector; }
  CCommandDispatcher& Commands() { return *m_pCommands; }
  CProjectFlows& ProjectFlows() { return *m_pProjectFlows; }
  CMediaImporter& Media() { return *m_pMedia; }
  CConversionJobs& Jobs() { return *m_pJobs; }
  CReleaseFlow& Release() { return *m_pRelease; }
  CPreview& Preview() { return *m_pPreview; }
  CClientHandOff& HandOff() { return *m_pHandOff; }

  int m_nEditType = 2;
  bool m_bNewAfterSave = false;
  std::string m_strMagazinePath;
  std::string m_strCommandLine;

private:
  AppPaths m_paths;
  IModalServices& m_ui;
  IFrameServices& m_frame;
  std::string m_strAppFolder;
  IFlashMovie* m_pEditFlash = nullptr;
  std::unique_ptr<CKoviProject> m_pProject;
  std::unique_ptr<CPageSelector> m_pPageSelector;
  std::unique_ptr<CCommandDispatcher> m_pCommands;
  std::unique_ptr<CProjectFlows> m_pProjectFlows;
  std::unique_ptr<CMediaImporter> m_pMedia;
  std::unique_ptr<CConversionJobs> m_pJobs;
  std::unique_ptr<CReleaseFlow> m_pRelease;
  std::unique_ptr<CPreview> m_pPreview;
  std::unique_ptr<CClientHandOff> m_pHandOff;
};

}  // namespace kovi
