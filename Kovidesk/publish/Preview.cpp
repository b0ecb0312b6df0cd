/*
 * Carries a magazine description from the editing movie to the preview program or to the cover
 * job. A menu command only sets a variable in the movie; the movie's answer then comes in through
 * the two OnPriview handlers, which differ only in the player movie they start. Previews and cover
 * both write the description first and stop if it is refused.
 */
#include "Kovidesk/publish/Preview.h"

#include <sys/stat.h>

#include "Kovidesk/base/AppPaths.h"
#include "Kovidesk/base/KoviProject.h"
#include "Kovidesk/base/ModalServices.h"
#include "Kovidesk/flash/EditMovie.h"
#include "Kovidesk/media/ConversionJobs.h"
#include "Kovidesk/project/DescriptionIntake.h"
#include "Kovidesk/project/ProjectDescription.h"
#include "Kovidesk/publish/ClientHandOff.h"
#include "platform/Processes.h"

namespace kovi {

namespace {
bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
}  // namespace

bool CPreview::WriteTakenIn(const std::string& text) {
  // What gets written is the text the intake returns, not the text received.
  const DescriptionIntake intake = TakeInDescription(text);
  if (!intake.ok) {
    m_ui.ShowMessage(intake.problem, MessageIcon::Error);
    return false;
  }
  WriteKoviInfo(m_paths, intake.text);
  return true;
}

void CPreview::OnPreviewPageCommand() {
  m_movie.SetVariable(var::kPriviewType, request::kCurrentPage);
}
void CPreview::OnPreviewAllCommand() {
  m_movie.SetVariable(var::kPriviewType, request::kPriviewAll);
}

void CPreview::OnPriviewAll(const std::string& text) { PreviewWithMovie(text, "KoviPlayer.swf"); }

void CPreview::OnPriviewCurrentPage(const std::string& text) {
  PreviewWithMovie(text, "KoviPagePlayer.swf");
}

void CPreview::PreviewWithMovie(const std::string& text, const std::string& movieName) {
  const AppPaths& paths = m_paths;
  if (!WriteTakenIn(text)) return;
  // Program and movie are separate arguments, so blanks in either need no quoting.
  const std::string program = paths.PreviewProgram();
  // The list starts with the program's own name, so the movie's path is its one real argument. The
  // folder is joined without a separator and has to end in one.
  platform::LaunchDetached(program, {program, paths.InstalledResourcesFolder() + movieName});
}

bool CPreview::RenderCoverPicture(const std::string& text) {
  if (!WriteTakenIn(text)) return false;
  // The job queue checks the movie itself and tells the author when it is missing; true only
  // when a job was really queued.
  return m_jobs.SubmitCoverPicture(m_paths.CoverPlayerMovie());
}

void CPreview::OnCoverPictureReady(const std::string& picturePath) {
  // Without a regular file at that path, the project keeps its old cover and nothing is handed
  // off.
  if (!FileExists(picturePath)) return;
  m_project.m_strCoverPicturePath = picturePath;
  m_handOff.HandOffToClient(CClientHandOff::kUpload);
}

}  // namespace kovi
