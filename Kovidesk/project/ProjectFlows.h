// New, Open and Save of a magazine project. Save is split in two: the command asks the editing
// movie for its description, and SaveProject finishes when the movie answers with "onSaveKovi".
#pragma once

#include <string>

#include "Kovidesk/base/ModalServices.h"

namespace kovi {

class IMakerContext;

// Shown when the finished archive could not be written to the chosen path.
inline constexpr const char* kSaveFailedMessage = "保存杂志失败！";
// Shown after the archive's own messages when a project archive could not be opened.
inline constexpr const char* kOpenFailedMessage = "打开杂志失败！";
// What the progress window says while a project is saved or opened.
inline constexpr const char* kSavingText = "正在保存杂志，请稍等……";
inline constexpr const char* kOpeningText = "正在打开杂志，请稍等……";
// Asked before New, and before Open when the movie holds changes not yet saved.
inline constexpr const char* kSaveBeforeNewQuestion = "是否保存现有杂志？";

class CProjectFlows {
public:
  explicit CProjectFlows(IMakerContext& frame) : m_frame(frame) {}

  // The save dialog; on a chosen path the movie is asked for its description. False when the
  // author cancelled the dialog.
  bool OnSaveMagazine();
  // Writes the description, stages it with its media, packs the staging folder and copies the
  // archive to the project path. Starts the pending new magazine only when the save succeeded.
  void SaveProject(const std::string& text);
  // After a save: tells the movie its magazine is saved and runs what waited for the save (New,
  // Open, the end of the maker); after a failed one, tells the author and drops what waited.
  void FinishSave(bool saved);
  // Asks whether to save first; clears the magazine at once or after the save completes. A
  // question closed without an answer changes nothing.
  void OnNewMagazine();
  // With changes not yet saved, first offers to save them (as New does). Then the open dialog and
  // OpenProject; when it succeeds the movie reloads the description.
  void OnOpenMagazine();
  // Unpacks the archive in the "temp" work folder and merges it into the resources folder. False,
  // with the author told, when the archive did not come out whole or holds no description; the
  // resources folder is then left as it was.
  bool OpenProject(const std::string& archivePath);
  // Copies an unpacked archive's description (as UTF-8) and library files into the resources
  // folder, then deletes folder.
  void MergeOpenedProject(const std::string& folder);

private:
  // The save and open dialogs start in the folder the author last chose a magazine in during this
  // session, at first in the working tree's magazine folder (made when missing).
  FileDialogSpec MagazineDialog(const char* title) const;
  void RememberFolderOf(const std::string& chosenPath);

  IMakerContext& m_frame;
  std::string m_strLastFolder;  // with a trailing "/"; empty until a dialog was answered
};

}  // namespace kovi
