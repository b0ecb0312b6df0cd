// New, Open and Save of a magazine project. Save is split in two: the command asks the editing
// movie for its description, and SaveProject finishes when the movie answers with its description.
// Writing and unpacking the archive run as long work (see BackgroundWork.h); what follows each
// runs on the window's thread in FinishSave and FinishOpen.
#pragma once

#include <string>

#include "Kovidesk/base/ModalServices.h"
#include "Kovidesk/project/ProjectArchive.h"
#include "language/TextMarker.h"

namespace kovi {

class IModalServices;
class IBackgroundWork;
class IEditMovie;
class IFrameServices;
class IPageList;
class AppPaths;
class CKoviProject;

// Shown when the finished archive could not be written to the chosen path.
inline constexpr const char* kSaveFailedMessage = N_("保存杂志失败！");
// ... because the disk is full; the file at the path is as it was.
inline constexpr const char* kSaveDiskFullMessage =
    N_("磁盘已满，杂志没有保存（原来的文件没有改变）：");
// Shown after the archive's own messages when a project archive could not be opened.
inline constexpr const char* kOpenFailedMessage = N_("打开杂志失败！");
// What the progress window says while a project is saved or opened.
inline constexpr const char* kSavingText = N_("正在保存杂志，请稍等……");
inline constexpr const char* kOpeningText = N_("正在打开杂志，请稍等……");
// Asked when the chosen file exists and is not the project's own file ({name}: its file name).
inline constexpr const char* kReplaceFileQuestion =
    N_("“{name}”已经存在。\n要用这本杂志替换它吗？");
// Asked before New, and before Open when the movie holds changes not yet saved.
inline constexpr const char* kSaveBeforeNewQuestion = N_("是否保存现有杂志？");

// How long work ended. A cancelled one has left behind what was there before it began.
enum class WorkResult { Done, Failed, Cancelled };

struct SaveOutcome {
  WorkResult result = WorkResult::Failed;
  std::string path;         // the archive written, or that would have been
  std::string description;  // the description as packed (video names rewritten)
  std::string problem;      // why it failed, when the flow knows more than that it did
  bool diskFull = false;    // it failed because the disk was full
};

struct OpenOutcome {
  WorkResult result = WorkResult::Failed;
  std::string archivePath;
  std::string problem;  // why it failed, when the flow knows more than that it did
};

// What runs once the save the author asked for is written. A save that fails or is cancelled runs
// nothing: the magazine in the movie is then the only copy.
enum class AfterSave { Nothing, NewMagazine, OpenAnother, EndMaker };

class CProjectFlows {
 public:
  CProjectFlows(const AppPaths& paths, IModalServices& ui, IBackgroundWork& work, IEditMovie& movie,
                IPageList& pages, IFrameServices& frame, CKoviProject& project)
      : m_paths(paths),
        m_ui(ui),
        m_work(work),
        m_movie(movie),
        m_pages(pages),
        m_frame(frame),
        m_project(project) {}

  // The project file last opened or saved; empty for a magazine never saved.
  const std::string& MagazinePath() const { return m_strMagazinePath; }
  // True while the editing movie holds changes not yet saved.
  bool IsModified() const { return m_bModified; }
  // The movie's word on whether it holds changes not yet saved.
  void OnModifiedChange(bool modified) { m_bModified = modified; }
  // The movie shows a recovered copy of the project at path (empty for one never saved): its
  // changes are not saved anywhere yet.
  void TakeRecovered(const std::string& path) {
    m_strMagazinePath = path;
    m_bModified = true;
  }
  // What waits for the save asked for last.
  AfterSave WaitingAfterSave() const { return m_afterSave; }

  // The save dialog, in the project's own folder with its file name filled in once it has one;
  // ".kvd" is added to a name without it, and replacing a file that is not the project's own is
  // asked first. On a chosen path the movie is asked for its description, and `then` waits for
  // the save in place of what waited before. False, with nothing changed, when the author
  // cancelled.
  bool OnSaveMagazine(AfterSave then = AfterSave::Nothing);
  // The name a chosen save path is written under: ".kvd" added unless it ends so already, for
  // the open dialog lists only those.
  static std::string WithMagazineExtension(const std::string& path);
  // The movie's description for the save: StartSave to the path chosen last.
  void SaveProject(const std::string& received);
  // Starts writing the archive of the description to path; FinishSave follows. A save while other
  // long work runs is refused with a word; a description the maker cannot take in
  // (DescriptionIntake.h) fails the save at once. A path without a folder is in the magazine
  // folder.
  void StartSave(const std::string& path, const std::string& received);
  // After the save, on the window's thread: tells the movie its magazine is saved and runs what
  // waited for the save (New, Open, the end of the maker); after a failed or cancelled one, drops
  // what waited (and tells the author of a failure).
  void FinishSave(const SaveOutcome& outcome);
  // Asks whether to save first; clears the magazine at once or after the save completes. A
  // question closed without an answer changes nothing.
  void OnNewMagazine();
  // With changes not yet saved, first offers to save them (as New does). Then the open dialog,
  // then the open of the chosen archive.
  void OnOpenMagazine();
  // Starts unpacking the archive and merging it into the working tree; FinishOpen follows.
  void StartOpen(const std::string& archivePath);
  // After the open, on the window's thread: the movie reloads the description when it succeeded.
  void FinishOpen(const OpenOutcome& outcome);
  // The open at once, without the movie: false, with the author told, when the archive could
  // not be opened (the working tree is then as it was).
  // reuse may put files it already has in place of their entries (ProjectArchive.h).
  bool OpenProject(const std::string& archivePath, const EntryReuse& reuse = {});

  // The long work itself, away from the window: nothing here touches the window's state.
  // Writes the description, stages it with its media and packs the staging folder into a new
  // file beside path, which replaces path only when complete: only when the walk read the whole
  // description and staged every file of it that the libraries hold.
  // The text is let go once staged, so that a long description is not held twice while packing.
  static SaveOutcome WriteProjectArchive(const AppPaths& paths, std::string text,
                                         const std::string& path, IModalServices& ui);
  // Unpacks the archive in the "temp" work folder and, once it came out whole with a description
  // the maker can take in (DescriptionIntake.h), merges it into the resources folder. Failed when
  // it did not; the resources folder is then left as it was, as it is when the work is cancelled
  // before the merge.
  static OpenOutcome UnpackProject(const AppPaths& paths, const std::string& archivePath,
                                   IModalServices& ui, const EntryReuse& reuse = {});
  // Moves an unpacked archive's description (as UTF-8) and library files into the resources
  // folder, then deletes folder.
  static void MergeOpenedProject(const AppPaths& paths, const std::string& folder);

 private:
  // The save and open dialogs start in the folder the author last chose a magazine in during this
  // session, at first in the working tree's magazine folder (made when missing).
  FileDialogSpec MagazineDialog(const char* title) const;
  // The save dialog starts at the project's own file, once it has one.
  FileDialogSpec SaveDialog() const;
  // True when path may be written: a new file, the project's own, or one the author agreed to
  // replace.
  bool MayWrite(const std::string& path);
  void RememberFolderOf(const std::string& chosenPath);
  // The movie and the page list start a magazine without a file.
  void ClearMagazine();

  const AppPaths& m_paths;
  IModalServices& m_ui;
  IBackgroundWork& m_work;
  IEditMovie& m_movie;
  IPageList& m_pages;
  IFrameServices& m_frame;
  CKoviProject& m_project;
  std::string m_strLastFolder;  // with a trailing "/"; empty until a dialog was answered
  std::string m_strSavePath;    // chosen for the save asked for last
  std::string m_strMagazinePath;
  bool m_bModified = false;
  AfterSave m_afterSave = AfterSave::Nothing;
};

}  // namespace kovi
