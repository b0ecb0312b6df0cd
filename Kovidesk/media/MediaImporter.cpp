#include "Kovidesk/media/MediaImporter.h"

#include <filesystem>
#include <system_error>

#include "Kovidesk/base/AppPaths.h"
#include "Kovidesk/base/CommandIds.h"
#include "Kovidesk/base/FrameServices.h"
#include "Kovidesk/base/ModalServices.h"
#include "Kovidesk/flash/EditMovie.h"
#include "Kovidesk/media/ConversionJobs.h"
#include "Kovidesk/media/MediaFiles.h"
#include "language/TextMarker.h"
#include "protocol/MakerProtocol.h"

namespace kovi {

namespace fs = std::filesystem;

bool CMediaImporter::OnInsertCommand(int commandId) {
  struct Insert {
    int command;
    int editType;
    const char* operation;
  };
  static const Insert kInserts[] = {
      {cmd::kInsertPicture, cmd::kEditPicture, operation::kOnInsertPicture},
      {cmd::kInsertFlash, cmd::kEditFlash, operation::kOnInsertFlash},
      {cmd::kInsertVideo, cmd::kEditVideo, operation::kOnInsertVideo},
      {cmd::kInsertAudio, cmd::kEditAudio, operation::kOnInsertMusic},
  };
  for (const Insert& insert : kInserts) {
    if (insert.command != commandId) continue;
    m_frame.PostCommand(insert.editType);
    // The movie asks for the file as its panel's button does, so the answer goes to the page it
    // shows now; its request opens the dialog.
    m_movie.SetVariable(var::kOperateType, insert.operation);
    return true;
  }
  return false;
}

CMediaImporter::LibraryCopy CMediaImporter::CopyIntoLibrary(const std::string& source,
                                                            const std::string& folder) {
  const std::string library = m_paths.ResourcesFolder() + folder;
  const std::string target = library + "/" + media::FileNameOf(source);
  std::error_code error;
  if (fs::exists(fs::symlink_status(target, error))) {
    // The author picked the library's own file: nothing to copy, and copying it onto itself could
    // only damage it.
    if (media::IsSameFile(source, target)) return LibraryCopy::Copied;
    if (!m_ui.AskYesNo(N_("该文件名已存在，是否覆盖？"))) return LibraryCopy::KeptExisting;
  }
  // A failed copy leaves the old library file, if any, whole. The library is looked for only when
  // the copy fails: one look less for every file of a large import.
  if (media::CopyFileReplacing(source, target)) return LibraryCopy::Copied;
  // One level only: the resources folder itself is laid out before the maker starts.
  if (fs::is_directory(library, error)) return ReportCopyFailure(source);
  fs::create_directory(library, error);
  if (!fs::is_directory(library, error) || !media::CopyFileReplacing(source, target))
    return ReportCopyFailure(source);
  return LibraryCopy::Copied;
}

CMediaImporter::LibraryCopy CMediaImporter::ReportCopyFailure(const std::string& source) {
  m_ui.ShowMessage(Tr(kCannotCopyFile) + source, MessageIcon::Error);
  return LibraryCopy::Failed;
}

void CMediaImporter::ImportIntoLibrary(const char* title, const char* filter,
                                       const std::string& initialFolder, const char* folder,
                                       const char* answer, bool firstOnly) {
  FileDialogSpec dialog{title, filter, initialFolder, true, true};
  std::vector<std::string> files = m_ui.ChooseFilesToOpen(dialog);
  if (firstOnly && files.size() > 1) files.resize(1);
  for (const std::string& file : files) {
    // A refused overwrite still places the library's own file of that name; a failed copy
    // places nothing, since the movie would show a file that is not there.
    if (CopyIntoLibrary(file, folder) == LibraryCopy::Failed) continue;
    m_movie.SendPanelCommand(answer, std::string(folder) + "\\" + media::FileNameOf(file));
  }
}

void CMediaImporter::ImportPictures() {
  ImportIntoLibrary(N_("添加图片"), N_("所有支持图片(*.jpg,*.gif,*.png)|*.gif;*.jpg;*.png||"),
                    m_paths.ResourcesFolder() + "pictureLib", "pictureLib",
                    command::kAddPicturePanePic, false);
}

void CMediaImporter::ImportSounds() {
  ImportIntoLibrary(N_("添加音频"), N_("所有支持音频(*.mp3,*.flv)|*.mp3;*.flv||"), "", "audios",
                    command::kOnMusicPanelAddMusic, false);
}

void CMediaImporter::ImportButtonPicture() {
  ImportIntoLibrary(N_("添加图片"),
                    N_("所有支持图片(*.jpg,*.gif,*.swf,*.png)|*.gif;*.jpg;*.swf;*.png||"), "",
                    "pictureLib", command::kOnButtonPanelAddPic, true);
}

void CMediaImporter::ImportFlashClips() {
  FileDialogSpec dialog{N_("添加FLASH "), N_("所有支持格式(*.swf)|*.swf||"),
                        m_paths.ResourcesFolder() + "flash", true, true};
  std::vector<std::string> files = m_ui.ChooseFilesToOpen(dialog);
  if (files.empty()) return;
  m_frame.ShowNotification(kReadingFlashTitle, N_("请稍等！"));
  for (const std::string& file : files) {
    // The job's answer places the clip: a clip that is not in the library gets none.
    if (CopyIntoLibrary(file, "flash") == LibraryCopy::Failed) continue;
    // The picture is made from the clip where the author picked it.
    m_jobs.SubmitFlashPicture(file);
  }
}

void CMediaImporter::ImportVideos() {
  FileDialogSpec dialog{N_("添加视频"), N_("所有支持视频(*.wmv,*.avi,*.flv)|*.wmv;*.avi;*.flv||"),
                        "", true, true};
  std::vector<std::string> files = m_ui.ChooseFilesToOpen(dialog);
  if (files.empty()) return;
  m_frame.ShowNotification(kConvertingVideoTitle, N_("请稍等！"));
  // Not copied here: the library receives the converted video (or the job's copy of an FLV).
  for (const std::string& file : files) m_jobs.SubmitVideoImport(file);
}

}  // namespace kovi
