/*
 * Joins the parts of the maker around one project and keeps the window, the page selector and the
 * editing movie in step. Window commands arrive by id and are looked up with FindMakerCommand; the
 * movie's requests arrive through CCommandDispatcher, which calls methods here. News for the movie
 * goes out mainly as variables set by SetEditVariable. Recovery copies follow the unsaved state:
 * they are written while there are changes, discarded once there are none, and offered again by
 * OfferRecovery.
 */
#include "Kovidesk/shell/MainFrameCore.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "Kovidesk/flash/CommandMessage.h"
#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/media/ConversionJobs.h"
#include "Kovidesk/media/MediaImporter.h"
#include "Kovidesk/project/DescriptionIntake.h"
#include "Kovidesk/project/ProjectDescription.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/project/RecoveryCopies.h"
#include "Kovidesk/publish/ClientHandOff.h"
#include "Kovidesk/publish/Preview.h"
#include "Kovidesk/publish/ReleaseFlow.h"
#include "Kovidesk/shell/CommandDispatcher.h"
#include "Kovidesk/shell/CommandLine.h"
#include "Kovidesk/shell/MakerCommands.h"
#include "Kovidesk/shell/PageSelector.h"
#include "Kovidesk/shell/PdfImportFlow.h"
#include "language/TextMarker.h"

namespace kovi {

// Later parts take references to earlier ones: the jobs need the project, and the preview needs
// the project, the jobs and the hand-off. Members are initialised in the order the class declares
// them, not in the order of this list, so the declarations must keep to it. The dispatcher gets
// this frame while it is still being built, which works because its constructor just stores the
// reference.
CMainFrameCore::CMainFrameCore(AppPaths paths, IModalServices& ui, IFrameServices& frame)
    : m_paths(std::move(paths)),
      m_ui(ui),
      m_frame(frame),
      m_work(std::make_unique<CSynchronousWork>(ui)),
      m_pProject(std::make_unique<CKoviProject>()),
      m_pPageSelector(std::make_unique<CPageSelector>()),
      m_pCommands(std::make_unique<CCommandDispatcher>(*this)),
      m_pProjectFlows(std::make_unique<CProjectFlows>(m_paths, ui, m_work, EditMovie(),
                                                      *m_pPageSelector, frame, *m_pProject)),
      m_pJobs(std::make_unique<CConversionJobs>(m_paths, ui, frame, EditMovie(), *m_pProject)),
      m_pMedia(std::make_unique<CMediaImporter>(m_paths, ui, frame, EditMovie(), *m_pJobs)),
      m_pRelease(
          std::make_unique<CReleaseFlow>(m_paths, ui, m_work, EditMovie(), frame, *m_pProject)),
      m_pHandOff(std::make_unique<CClientHandOff>(*m_pProject, ui)),
      m_pPreview(
          std::make_unique<CPreview>(m_paths, ui, EditMovie(), *m_pProject, *m_pJobs, *m_pHandOff)),
      m_pRecovery(std::make_unique<CRecoveryCopies>(m_paths.ResourcesFolder() + "recovery")),
      m_pPdfImport(std::make_unique<CPdfImportFlow>(m_paths, ui, m_work, EditMovie())) {
  // Set in the body, when the preview exists. The handler holds a bare pointer to this frame, so
  // the jobs must not outlive it.
  m_pJobs->SetCoverPictureHandler(
      [this](const std::string& picture) { m_pPreview->OnCoverPictureReady(picture); });
}

// The workers go first: they must stop before anything they may still read is destroyed.
CMainFrameCore::~CMainFrameCore() {
  // Running work is ended before the jobs are destroyed; the other members follow only after this
  // body.
  m_work.CancelAndWait();
  m_pJobs.reset();
}

const std::string& CMainFrameCore::MagazinePath() const { return m_pProjectFlows->MagazinePath(); }

bool CMainFrameCore::IsModified() const { return m_pProjectFlows->IsModified(); }

void CMainFrameCore::SetEditVariable(const std::string& name, const std::string& value) {
  // Without an editing movie the value is dropped, not kept for later.
  if (m_pEditFlash != nullptr) m_pEditFlash->SetVariable(name, value);
}

void CMainFrameCore::OpenProject(const std::string& path) {
  // The project's own file once it is open (FinishOpen): a failed open leaves the path as it was.
  m_pProjectFlows->StartOpen(path);
}

// Stores the decoded message and runs nothing; false means there was no command line.
bool CMainFrameCore::ReadCommandLineMessage(const std::string& rawCommandLine) {
  m_strCommandLine = rawCommandLine;
  if (m_strCommandLine.empty()) return false;
  m_strCommandLine = DecodeCommandLine(m_strCommandLine);
  return true;
}

}  // namespace kovi

namespace kovi {

std::optional<int> CMainFrameCore::EditTypeOf(int commandId) {
  const MakerCommand* command = FindMakerCommand(commandId);
  // An edit type of 0 means the command has none; the caller gets the same empty answer for an
  // unknown id.
  if (command == nullptr || command->editType == 0) return std::nullopt;
  return command->editType;
}

void CMainFrameCore::OnEditTypeCommand(int commandId) {
  const MakerCommand* command = FindMakerCommand(commandId);
  if (command == nullptr || command->editType == 0 || command->enabled == WhenEnabled::Never)
    return;
  // Remembered here as well as sent to the movie, because GetCommandState takes the check mark
  // from it.
  m_nEditType = command->editType;
  SetEditVariable(var::kEditType, std::to_string(command->editType));
}

// The result says whether the command was dealt with, not whether it ran.
bool CMainFrameCore::OnCommand(int commandId) {
  const MakerCommand* command = FindMakerCommand(commandId);
  if (command == nullptr) return false;
  if (command->enabled == WhenEnabled::Idle && m_work.Busy()) {
    m_ui.ShowMessage(kWorkRunningMessage, MessageIcon::Information);
    // True although nothing ran: the user has been told why, so the command is settled.
    return true;
  }
  // An entry that is never enabled or has no handler is reported as not handled.
  if (command->enabled == WhenEnabled::Never || command->run == nullptr) return false;
  command->run(*this, commandId);
  return true;
}

CommandState CMainFrameCore::GetCommandState(int commandId) const {
  CommandState state;
  const MakerCommand* command = FindMakerCommand(commandId);
  if (command == nullptr) return state;
  state.enabled = command->enabled == WhenEnabled::Always ||
                  (command->enabled == WhenEnabled::Idle && !m_work.Busy());
  // The test for 0 keeps commands without an edit type unchecked, even while the remembered type
  // is 0 itself.
  state.checked = command->editType != 0 && m_nEditType == command->editType;
  return state;
}

void CMainFrameCore::SendCurrentPage() {
  SetEditVariable(var::kCurrentPage, m_pPageSelector->CurrentPageValue());
}

namespace {
// Selects index and tells the movie, only when the selection moves.
void MoveSelection(CMainFrameCore& frame, CPageSelector& selector, int index) {
  // Going to the cover while on the cover, for instance, sends the movie nothing.
  if (index == selector.GetCurSel()) return;
  selector.SetCurSel(index);
  frame.SendCurrentPage();
}
}  // namespace

void CMainFrameCore::OnGoCover() { MoveSelection(*this, *m_pPageSelector, 0); }

void CMainFrameCore::OnPreviousPage() {
  if (m_pPageSelector->GetCurSel() > 0) {
    MoveSelection(*this, *m_pPageSelector, m_pPageSelector->GetCurSel() - 1);
  }
}

void CMainFrameCore::OnNextPage() {
  // The last index is the count less one: with 5 entries the step from 3 to 4 is made, and at 4
  // nothing happens.
  if (m_pPageSelector->GetCurSel() < m_pPageSelector->GetCount() - 1) {
    MoveSelection(*this, *m_pPageSelector, m_pPageSelector->GetCurSel() + 1);
  }
}

void CMainFrameCore::OnGoBackCover() {
  MoveSelection(*this, *m_pPageSelector, m_pPageSelector->GetCount() - 1);
}

void CMainFrameCore::OnAddPage() {
  m_pPageSelector->AddPage();
  // The movie is sent a step here, not the value of the current page that SendCurrentPage gives
  // it.
  SetEditVariable(var::kCurrentPage, pagestep::kAddOne);
}

void CMainFrameCore::OnRemovePage() {
  // Tested before anything changes, so a refused removal leaves both the selector and the movie as
  // they were.
  if (m_pPageSelector->IsCover() || m_pPageSelector->IsBackCover()) {
    m_ui.ShowMessage(kCannotRemoveCover);
    return;
  }
  m_pPageSelector->RemovePage();
  SetEditVariable(var::kCurrentPage, pagestep::kSubOne);
}

// Unlike MoveSelection, this tells the movie even when the index is the one already selected.
void CMainFrameCore::OnPageSelected(int index) {
  m_pPageSelector->SetCurSel(index);
  SendCurrentPage();
}

// The opposite direction of OnPageSelected: the movie reports its page, so the selector follows
// and nothing is sent back. A value the selector does not know gives a negative index and is
// ignored.
void CMainFrameCore::OnPageShown(const std::string& value) {
  const int index = m_pPageSelector->IndexOfValue(value);
  if (index >= 0) m_pPageSelector->SetCurSel(index);
}

void CMainFrameCore::RebuildPageSelector(int pageCount) { m_pPageSelector->Rebuild(pageCount); }

void CMainFrameCore::ChooseTextColor() {
  std::optional<Rgb> colour = m_ui.ChooseColour();
  // Closing the colour dialog without a choice leaves the text as it is.
  if (!colour) return;
  char value[16];
  // Two hex digits for red, green and blue in turn: 255, 128, 0 becomes "0Xff8000", nine bytes
  // with the closing zero.
  std::snprintf(value, sizeof value, "0X%02x%02x%02x", colour->red, colour->green, colour->blue);
  SendPanelCommand(command::kOnCharacterPanelColorChange, value);
}

void CMainFrameCore::StoreClientInfo(const CCommandParams& group) {
  // Parameters are matched by name, so their order does not matter; other names are skipped, and
  // of a repeated one the last value stays.
  for (const CCommandParam& param : group.params) {
    if (param.name == parameter::kHwnd) {
      m_pProject->m_hClientWindow = ReadLeadingInteger(param.value);
    } else if (param.name == parameter::kAuthorname) {
      m_pProject->m_strAuthorName = param.value;
    }
  }
}

void CMainFrameCore::OnOpenFileFinish(const CCommandMessage& message) {
  if (message.groups.empty() || message.groups.front().params.empty()) return;
  int64_t count = ReadLeadingInteger(message.groups.front().params.front().value);
  // Checked while the count is still 64 bits wide, before it is narrowed to int. A count above the
  // limit leaves the selector unchanged, whereas a negative one is taken as 0.
  if (count > kMaxPageCount) return;
  RebuildPageSelector(count < 0 ? 0 : static_cast<int>(count));
}

// Replaces the working copy of the template with the movie from the library; false means that the
// path did not resolve or the copying failed.
bool CMainFrameCore::CopyTempletMovie(const std::string& flashPath) {
  std::optional<std::string> source = m_paths.ResolveLibraryPath(flashPath);
  if (!source) return false;
  std::error_code ec;
  std::filesystem::copy_file(*source, m_paths.TemplateWorkingCopy(),
                             std::filesystem::copy_options::overwrite_existing, ec);
  return !ec;
}

void CMainFrameCore::OnEditPageTemplet(const CCommandMessage& message) {
  if (message.groups.empty()) return;
  const CCommandParams& group = message.groups.front();
  TemplateEditRequest request;
  for (const CCommandParam& param : group.params) {
    if (param.name == parameter::kPicturePath) request.picturePath = param.value;
    if (param.name == parameter::kFlashPath) request.flashPath = param.value;
  }
  request.templetData = group.templetData;
  // A failed copy is not reported: the editor opens all the same.
  CopyTempletMovie(request.flashPath);
  // No data back from the editor means there is no result to add, so the movie hears nothing.
  if (std::optional<std::string> data = m_ui.EditPageTemplate(request)) {
    SetEditVariable(var::kAddFile, TemplateResultMessage(*data));
  }
}

}  // namespace kovi

namespace kovi {

// The project flows learn of the state first, since IsModified answers from them. Once nothing is
// unsaved, the recovery copy has no more use and goes.
void CMainFrameCore::OnModifiedChange(bool modified) {
  m_pProjectFlows->OnModifiedChange(modified);
  if (!modified) m_pRecovery->Discard();
}

void CMainFrameCore::KeepRecoveryCopy(const std::string& description) {
  // OnFSCommand may hold a copy back during a save and deliver it when the changes are already
  // saved; writing it then would offer a recovery nobody needs.
  if (!IsModified()) return;
  m_pRecovery->Write(MagazinePath(), description, ListResources(description), std::time(nullptr));
}

bool CMainFrameCore::ConfirmExit() {
  if (m_ui.Ask(Question{kExitQuestion}) != Reply::Yes) return false;
  // Without unsaved changes the first question is enough.
  if (!IsModified()) return true;
  switch (m_ui.Ask(Question{kSaveBeforeExitQuestion, N_("保存"), N_("不保存"), N_("取消")})) {
    case Reply::No:
      return true;
    case Reply::Cancel:
      return false;
    case Reply::Yes:
      break;
  }
  // Cancelling the save dialog keeps the maker running with the changes.
  m_pProjectFlows->OnSaveMagazine(AfterSave::EndMaker);
  // False after a Yes too: this call does not let the maker end, and EndMaker tells the save flow
  // what is to follow the save.
  return false;
}

void CMainFrameCore::EndSession(bool answered) {
  // The copy stays in just one case, unsaved changes with answered false, so that OfferRecovery
  // can find it later.
  if (answered || !IsModified()) m_pRecovery->Discard();
}

namespace {

bool SameProject(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Compares the files themselves, so two paths to one file match even through a link. It fails
  // when a file does not exist, and then the paths are compared.
  if (std::filesystem::equivalent(a, b, ec)) return true;
  // Also resolves paths whose last parts do not exist, so "/p/./m" and "/p/m" are equal even when
  // the file is gone.
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

}  // namespace

// True means a copy was restored. With a project being opened, only copies of that project are
// offered, which leaves out magazines that were never saved; with an empty path every copy left
// behind is.
bool CMainFrameCore::OfferRecovery(const std::string& opening) {
  for (const RecoveryCopy& copy : m_pRecovery->LeftBehind()) {
    if (!opening.empty() && (copy.projectPath.empty() || !SameProject(copy.projectPath, opening)))
      continue;
    const std::string name = copy.projectPath.empty()
                                 ? Tr(N_("未保存的新杂志"))
                                 : std::filesystem::path(copy.projectPath).filename().string();
    // The name and the time are filled in after translation, so a translation can place them where
    // its grammar wants them.
    const std::string text =
        Filled(Tr(N_("制作器上次没有正常退出。\n是否恢复杂志“{name}”在 {time} 的修改？")),
               {{"{name}", name}, {"{time}", FormatRecoveryTime(copy.savedAt)}});
    switch (m_ui.Ask(Question{text, N_("恢复"), N_("不恢复")})) {
      case Reply::Yes:
        // A copy that cannot be restored does not end the round; the next one is offered.
        if (RestoreRecoveryCopy(copy)) return true;
        break;
      case Reply::No:
        // A No deletes this copy for good, while Cancel stops asking and leaves it and the rest
        // for another time.
        CRecoveryCopies::Remove(copy);
        break;
      case Reply::Cancel:
        return false;
    }
  }
  return false;
}

bool CMainFrameCore::RestoreRecoveryCopy(const RecoveryCopy& copy) {
  // A copy the maker cannot take in stays where it is, for a later maker that can.
  const DescriptionIntake intake = TakeInDescription(copy.description);
  if (!intake.ok) {
    m_ui.ShowMessage(Tr(N_("无法恢复这份杂志：")) + "\n" + intake.problem, MessageIcon::Error);
    return false;
  }
  // The description is written and the project state taken over before the movie is told to open
  // it; told earlier, it could read the previous description.
  WriteKoviInfo(m_paths, intake.text);
  m_pRecovery->Adopt(copy);
  m_pProjectFlows->TakeRecovered(copy.projectPath);
  SetEditVariable(var::kOperateType, operation::kOnRecoverOpen);
  std::string missing;
  for (const std::string& file : copy.media) {
    std::optional<std::string> path = m_paths.ResolveLibraryPath(file);
    std::error_code ec;
    // The error code keeps a failed check from throwing in the middle of the recovery.
    if (path && !std::filesystem::exists(*path, ec)) missing += "\n" + file;
  }
  // Missing media are no reason to give up: the magazine is already restored, and the warning only
  // lists what its pages will lack.
  if (!missing.empty()) {
    m_ui.ShowMessage(Tr(N_("恢复的杂志用到的这些文件已不在素材库中，页面上将缺少它们：")) + missing,
                     MessageIcon::Warning);
  }
  return true;
}

}  // namespace kovi
