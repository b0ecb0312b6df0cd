// The display-free half of the maker's main window: the state it keeps about the magazine being
// edited and the parts that act on it. The window owns one, forwards commands and events to it,
// and implements the two service interfaces it talks back through.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Kovidesk/base/AppPaths.h"
#include "Kovidesk/base/BackgroundWork.h"
#include "Kovidesk/base/CommandIds.h"
#include "Kovidesk/base/FrameServices.h"
#include "Kovidesk/base/KoviProject.h"
#include "Kovidesk/base/ModalServices.h"
#include "Kovidesk/flash/EditMovie.h"
#include "language/TextMarker.h"
#include "moviehost/FlashMovie.h"
#include "protocol/MakerProtocol.h"

namespace kovi {

// Asked on every way of closing the maker.
inline constexpr const char* kExitQuestion = N_("确定要退出吗？");
// Asked next when the editing movie holds changes not yet saved.
inline constexpr const char* kSaveBeforeExitQuestion = N_("杂志的修改还没有保存，退出前要保存吗？");

// "不能删除封面": removing the cover or the back cover is refused with this text.
inline constexpr const char* kCannotRemoveCover = N_("不能删除封面");

// How the window shows a command: without a handler it is disabled.
struct CommandState {
  bool enabled = false;
  bool checked = false;
};

struct CCommandMessage;
struct CCommandParams;
class CPageSelector;
class CCommandDispatcher;
class CProjectFlows;
class CMediaImporter;
class CConversionJobs;
class CReleaseFlow;
class CPreview;
class CClientHandOff;
class CRecoveryCopies;
class CPdfImportFlow;
struct RecoveryCopy;

// The state it keeps is its own: the windows ask and tell it through its methods. Each part is
// handed the few services it calls, and the project flows keep the state of the magazine's file.
class CMainFrameCore : private IEditMovie {
 public:
  CMainFrameCore(AppPaths paths, IModalServices& ui, IFrameServices& frame);
  ~CMainFrameCore() override;
  CMainFrameCore(const CMainFrameCore&) = delete;
  CMainFrameCore& operator=(const CMainFrameCore&) = delete;

  const AppPaths& Paths() const { return m_paths; }
  IModalServices& Ui() { return m_ui; }
  IBackgroundWork& Work() { return m_work; }
  // The window runs long work on a worker; without it the work runs at once.
  void SetBackgroundWork(std::unique_ptr<IBackgroundWork> work) { m_work.Install(std::move(work)); }
  IFrameServices& Frame() { return m_frame; }
  CKoviProject& Project() { return *m_pProject; }

  // The editing movie; null until the editing pane is attached. Everything sent meanwhile is lost.
  void AttachEditFlash(IFlashMovie* movie) { m_pEditFlash = movie; }
  IFlashMovie* EditFlash() const { return m_pEditFlash; }
  void SetEditVariable(const std::string& name, const std::string& value);
  // The one-parameter answer to the editing movie, as "clsCommunicateToVc.addFile".
  using IEditMovie::SendPanelCommand;

  // Keeps the raw command line (the text after the program name); false when it is empty.
  // Otherwise CommandLineMessage() gives it decoded.
  bool ReadCommandLineMessage(const std::string& rawCommandLine);
  const std::string& CommandLineMessage() const { return m_strCommandLine; }
  // The project file last opened or saved; empty for a magazine never saved.
  const std::string& MagazinePath() const;
  // True while the editing movie holds changes not yet saved.
  bool IsModified() const;
  // Opens a project the maker was asked to open at start.
  void OpenProject(const std::string& path);

  // Runs a command of the table (MakerCommands.h); false for one without a handler. While a save,
  // open or publish runs, a command enabled only when idle is refused with a word.
  bool OnCommand(int commandId);
  CommandState GetCommandState(int commandId) const;

  // The edit-type commands: the movie is told the number, and the command with that number shows
  // the check mark.
  static std::optional<int> EditTypeOf(int commandId);
  void OnEditTypeCommand(int commandId);
  // The edit type whose command shows the check mark.
  int EditType() const { return m_nEditType; }
  // The movie shows the edit type by itself (its rail, a selection, text editing): only the check
  // mark follows, the movie is told nothing.
  void OnEditTypeShown(int editType) { m_nEditType = editType; }

  // Page selector commands. Navigation sends the selection only when it changed.
  void SendCurrentPage();
  void OnGoCover();
  void OnPreviousPage();
  void OnNextPage();
  void OnGoBackCover();
  void OnAddPage();
  void OnRemovePage();
  // The author chose an entry in the selector's list.
  void OnPageSelected(int index);
  // n page labels, the cover selected; nothing is sent to the movie.
  void RebuildPageSelector(int pageCount);

  // Answers of the command protocol.
  void ChooseTextColor();
  void StoreClientInfo(const CCommandParams& group);
  void OnOpenFileFinish(const CCommandMessage& message);
  // The movie shows another page because the author chose it there: the page list selects the
  // same page without telling the movie again. A value naming no entry changes nothing.
  void OnPageShown(const std::string& value);
  void OnEditPageTemplet(const CCommandMessage& message);
  // The movie's word on whether it holds changes not yet saved; without any, no recovery copy is
  // kept.
  void OnModifiedChange(bool modified);
  // A description the movie handed over while changes are not saved: kept as the recovery copy.
  void KeepRecoveryCopy(const std::string& description);

  // Every way of closing the maker asks this first: "确定要退出吗？", then, with changes not yet
  // saved, whether to save them (the maker then ends once the save is written). True when the
  // maker may end now.
  bool ConfirmExit();
  // The maker ends: a recovery copy goes unless the author never answered (a forced end keeps it).
  void EndSession(bool answered);
  // At start: offers the newest copy left by a maker that ended without closing its project.
  // Recovering writes its description and tells the movie; declining removes the copy; a question
  // closed without an answer keeps it for the next start. With `opening` (a project the maker was
  // asked to open), only that project's copies are offered, the others wait for a plain start.
  // True when a copy was recovered: the project is then not to be opened from its file.
  bool OfferRecovery(const std::string& opening = {});
  CRecoveryCopies& Recovery() { return *m_pRecovery; }
  // Copies the template movie (library-relative) over "pageTemplets/pageTemplet.swf".
  bool CopyTempletMovie(const std::string& flashPath);

  CPageSelector& PageSelector() { return *m_pPageSelector; }
  CCommandDispatcher& Commands() { return *m_pCommands; }
  CProjectFlows& ProjectFlows() { return *m_pProjectFlows; }
  CMediaImporter& Media() { return *m_pMedia; }
  CPdfImportFlow& PdfImport() { return *m_pPdfImport; }
  CConversionJobs& Jobs() { return *m_pJobs; }
  CReleaseFlow& Release() { return *m_pRelease; }
  CPreview& Preview() { return *m_pPreview; }
  CClientHandOff& HandOff() { return *m_pHandOff; }

 private:
  // The parts' way to the editing movie.
  void SetVariable(const std::string& name, const std::string& value) override {
    SetEditVariable(name, value);
  }
  IEditMovie& EditMovie() { return *this; }

  AppPaths m_paths;
  IModalServices& m_ui;
  IFrameServices& m_frame;
  std::string m_strCommandLine;  // decoded command-line message
  int m_nEditType = edittype::kPicture.id;
  IFlashMovie* m_pEditFlash = nullptr;
  CInstalledWork m_work;
  std::unique_ptr<CKoviProject> m_pProject;
  std::unique_ptr<CPageSelector> m_pPageSelector;
  std::unique_ptr<CCommandDispatcher> m_pCommands;
  // In construction order: the importer and the preview hold references to the jobs and the
  // hand-off.
  std::unique_ptr<CProjectFlows> m_pProjectFlows;
  std::unique_ptr<CConversionJobs> m_pJobs;
  std::unique_ptr<CMediaImporter> m_pMedia;
  std::unique_ptr<CReleaseFlow> m_pRelease;
  std::unique_ptr<CClientHandOff> m_pHandOff;
  std::unique_ptr<CPreview> m_pPreview;
  std::unique_ptr<CRecoveryCopies> m_pRecovery;
  std::unique_ptr<CPdfImportFlow> m_pPdfImport;

  bool RestoreRecoveryCopy(const RecoveryCopy& copy);
};

}  // namespace kovi
