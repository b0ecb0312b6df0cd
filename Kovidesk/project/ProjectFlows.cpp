#include "Kovidesk/project/ProjectFlows.h"

#include <errno.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "Kovidesk/base/BackgroundWork.h"
#include "Kovidesk/base/FrameServices.h"
#include "Kovidesk/base/KoviProject.h"
#include "Kovidesk/base/PageList.h"
#include "Kovidesk/flash/EditMovie.h"
#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/project/DescriptionEncoding.h"
#include "Kovidesk/project/DescriptionIntake.h"
#include "Kovidesk/project/FolderOps.h"
#include "Kovidesk/project/ProjectArchive.h"
#include "Kovidesk/project/ProjectDescription.h"
#include "language/TextMarker.h"
#include "platform/AtomicFile.h"
#include "platform/FileCopy.h"

namespace fs = std::filesystem;

namespace kovi {

namespace {

constexpr const char* kMagazineFilter = N_("所有支持格式(*.kvd)|*.kvd||");

bool IsRealFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(path, ec));
}

bool IsRealFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

// "Could not save.", the file, and why when that is known.
std::string FailureText(const char* message, const std::string& path, const std::string& problem) {
  std::string text = Tr(message) + "\n" + path;
  if (!problem.empty()) text += "\n" + problem;
  return text;
}

}  // namespace

FileDialogSpec CProjectFlows::MagazineDialog(const char* title) const {
  FileDialogSpec dialog;
  dialog.title = title;
  dialog.filter = kMagazineFilter;
  std::error_code ec;
  if (!m_strLastFolder.empty() && fs::is_directory(m_strLastFolder, ec)) {
    dialog.initialFolder = m_strLastFolder;
  } else {
    // A folder that does not exist sends the file chooser back to the program's own folder.
    dialog.initialFolder = m_paths.MagazineFolder();
    fs::create_directories(dialog.initialFolder, ec);
  }
  return dialog;
}

void CProjectFlows::RememberFolderOf(const std::string& chosenPath) {
  const fs::path folder = fs::path(chosenPath).parent_path();
  if (folder.is_absolute()) m_strLastFolder = folder.string() + "/";
}

FileDialogSpec CProjectFlows::SaveDialog() const {
  FileDialogSpec dialog = MagazineDialog(N_("保存杂志"));
  const fs::path own = m_strMagazinePath;
  std::error_code ec;
  if (own.is_absolute() && fs::is_directory(own.parent_path(), ec)) {
    dialog.initialFolder = own.parent_path().string() + "/";
    dialog.initialName = own.filename().string();
  }
  return dialog;
}

std::string CProjectFlows::WithMagazineExtension(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  std::string ending = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".kvd" && name.size() > 4 ? path : path + ".kvd";
}

bool CProjectFlows::MayWrite(const std::string& path) {
  std::error_code ec;
  // Nothing to replace; a folder is not replaced at all (the save reports it).
  if (!fs::exists(fs::symlink_status(path, ec)) || fs::is_directory(path, ec)) return true;
  const std::string& own = m_strMagazinePath;
  if (!own.empty() && fs::equivalent(path, own, ec)) return true;
  const std::string question =
      Filled(Tr(kReplaceFileQuestion), {{"{name}", fs::path(path).filename().string()}});
  return m_ui.Ask(Question{question, N_("替换"), N_("不替换")}) == Reply::Yes;
}

bool CProjectFlows::OnSaveMagazine(AfterSave then) {
  FileDialogSpec dialog = SaveDialog();
  std::string path;
  for (;;) {
    std::optional<std::string> chosen = m_ui.ChooseFileToSave(dialog);
    if (!chosen) return false;
    path = WithMagazineExtension(*chosen);
    if (MayWrite(path)) break;
    // Not replaced: the dialog again, at the name the author typed, to choose another.
    dialog.initialFolder = fs::path(path).parent_path().string() + "/";
    dialog.initialName = fs::path(path).filename().string();
  }
  RememberFolderOf(path);
  m_strSavePath = path;
  m_afterSave = then;
  m_movie.SetVariable(var::kPriviewType, request::kSaveKovi);
  return true;
}

void CProjectFlows::SaveProject(const std::string& received) { StartSave(m_strSavePath, received); }

void CProjectFlows::StartSave(const std::string& chosenPath, const std::string& received) {
  if (RefusedWhileBusy(m_work, m_ui)) return;
  const std::string path = chosenPath.find('/') == std::string::npos
                               ? m_paths.MagazineFolder() + chosenPath
                               : chosenPath;
  DescriptionIntake intake = TakeInDescription(received);
  if (!intake.ok) {
    SaveOutcome refused;
    refused.path = path;
    refused.problem = std::move(intake.problem);
    FinishSave(refused);
    return;
  }
  std::string text = std::move(intake.text);
  m_project.m_strDescription = text;
  auto outcome = std::make_shared<SaveOutcome>();
  m_work.Start(
      kSavingText,
      [outcome, paths = m_paths, text, path](IModalServices& ui) mutable {
        *outcome = WriteProjectArchive(paths, std::move(text), path, ui);
      },
      [this, outcome] { FinishSave(*outcome); });
}

SaveOutcome CProjectFlows::WriteProjectArchive(const AppPaths& paths, std::string text,
                                               const std::string& path, IModalServices& ui) {
  SaveOutcome outcome;
  outcome.path = path;
  const std::function<bool()> cancelled = [&ui] { return ui.CancelRequested(); };
  WriteKoviInfo(paths, text);
  StagingReport walked;
  outcome.description = CollectResources(paths, std::move(text), nullptr, cancelled, &walked);
  StageResource(paths, "koviInfo.xml");
  StageResource(paths, "onLineKoviInfo.xml");

  // The archive is written beside the old one and replaces it only when whole, so a failed or
  // cancelled save leaves the old file as it was.
  const std::string staging = paths.StagingFolder();
  if (!walked.Ok() && !cancelled()) {
    DeleteFolder(staging);
    outcome.problem = StagingProblem(walked);
    return outcome;
  }
  platform::CAtomicFile archive(path, platform::CAtomicFile::Name::Visible);
  archive.CloseFd();  // the packer writes it by its name
  // An archive that did not come out whole (a full disk) never takes the old one's place.
  PackOutcome packed;
  bool saved = archive.Opened() && !cancelled() &&
               PackFolder(staging, archive.TempPath(), ui, packed) && packed.whole && !cancelled();
  outcome.diskFull =
      !packed.whole && (packed.systemError == ENOSPC || packed.systemError == EDQUOT);
  DeleteFolder(staging);
  saved = saved && archive.Commit(platform::Durability::Synced);
  outcome.result = saved         ? WorkResult::Done
                   : cancelled() ? WorkResult::Cancelled
                                 : WorkResult::Failed;
  return outcome;
}

void CProjectFlows::FinishSave(const SaveOutcome& outcome) {
  const AfterSave then = std::exchange(m_afterSave, AfterSave::Nothing);
  if (outcome.result != WorkResult::Done) {
    if (outcome.result == WorkResult::Failed) {
      m_ui.ShowMessage(FailureText(outcome.diskFull ? kSaveDiskFullMessage : kSaveFailedMessage,
                                   outcome.path, outcome.problem),
                       MessageIcon::Error);
    }
    return;
  }
  m_project.m_strDescription = outcome.description;
  // The project's own file from now on: the next save starts there and may replace it unasked.
  m_strMagazinePath = outcome.path;
  // The movie keeps the magazine it handed out for this save as the saved one.
  m_bModified = false;
  m_movie.SetVariable(var::kOperateType, operation::kOnSaved);
  switch (then) {
    case AfterSave::Nothing:
      return;
    case AfterSave::NewMagazine:
      return ClearMagazine();
    case AfterSave::OpenAnother:
      return OnOpenMagazine();
    case AfterSave::EndMaker:
      return m_frame.CloseWithoutAsking();
  }
}

void CProjectFlows::ClearMagazine() {
  // The new magazine has no file yet: its first save asks for one.
  m_strMagazinePath.clear();
  m_pages.Rebuild(0);
  m_movie.SetVariable(var::kOperateType, operation::kOnNewFile);
}

void CProjectFlows::OnNewMagazine() {
  switch (m_ui.Ask(Question{kSaveBeforeNewQuestion})) {
    case Reply::No:
      return ClearMagazine();
    case Reply::Yes:
      // Cancelling the save dialog cancels the New as well: the magazine stays as it is.
      OnSaveMagazine(AfterSave::NewMagazine);
      return;
    case Reply::Cancel:
      return;
  }
}

void CProjectFlows::OnOpenMagazine() {
  if (m_bModified) {
    switch (m_ui.Ask(Question{kSaveBeforeNewQuestion})) {
      case Reply::Yes:
        // The open dialog comes once the save is written.
        OnSaveMagazine(AfterSave::OpenAnother);
        return;
      case Reply::No:
        break;
      case Reply::Cancel:
        return;
    }
  }
  FileDialogSpec dialog = MagazineDialog(N_("打开杂志"));
  dialog.multiple = false;
  dialog.mustExist = true;
  std::vector<std::string> chosen = m_ui.ChooseFilesToOpen(dialog);
  if (chosen.empty()) return;
  RememberFolderOf(chosen.front());
  StartOpen(chosen.front());
}

void CProjectFlows::StartOpen(const std::string& archivePath) {
  if (RefusedWhileBusy(m_work, m_ui)) return;
  auto outcome = std::make_shared<OpenOutcome>();
  m_work.Start(
      kOpeningText,
      [outcome, paths = m_paths, archivePath](IModalServices& ui) {
        *outcome = UnpackProject(paths, archivePath, ui);
      },
      [this, outcome] { FinishOpen(*outcome); });
}

void CProjectFlows::FinishOpen(const OpenOutcome& outcome) {
  // An archive that could not be opened leaves the current magazine, its path included, as it was.
  if (outcome.result == WorkResult::Failed) {
    m_ui.ShowMessage(FailureText(kOpenFailedMessage, outcome.archivePath, outcome.problem),
                     MessageIcon::Error);
  }
  if (outcome.result != WorkResult::Done) return;
  m_strMagazinePath = outcome.archivePath;
  m_movie.SetVariable(var::kOperateType, operation::kOnFileOpen);
}

bool CProjectFlows::OpenProject(const std::string& archivePath, const EntryReuse& reuse) {
  OpenOutcome outcome;
  {
    ProgressScope progress(m_ui, kOpeningText);
    outcome = UnpackProject(m_paths, archivePath, m_ui, reuse);
  }
  if (outcome.result == WorkResult::Failed) {
    m_ui.ShowMessage(FailureText(kOpenFailedMessage, archivePath, outcome.problem),
                     MessageIcon::Error);
  }
  return outcome.result == WorkResult::Done;
}

OpenOutcome CProjectFlows::UnpackProject(const AppPaths& paths, const std::string& archivePath,
                                         IModalServices& ui, const EntryReuse& reuse) {
  OpenOutcome outcome;
  outcome.archivePath = archivePath;
  const std::string temp = paths.TempFolder();
  std::error_code ec;
  fs::create_directories(temp, ec);

  const std::string openCopy = temp + "/editFile.zip";
  const std::string openFolder = temp + "/editFile";
  // What an interrupted open left behind belongs to another magazine.
  DeleteFolder(openFolder);
  // Nothing reaches the resources folder unless the whole archive came out with its description:
  // half an archive merged would leave a magazine that is neither the old one nor the new one.
  // The copy is only read and then removed: a second name for the author's file is enough.
  UnpackOutcome unpacking;
  const std::string description = (fs::path(openFolder) / "koviInfo.xml").string();
  const bool unpacked =
      platform::LinkOrCopyReplacing(archivePath, openCopy) != platform::Placed::Failed &&
      UnpackArchive(openCopy, ui, UnpackLimits::FromEnvironment(), unpacking, reuse) &&
      unpacking.complete && IsRealFile(description) &&
      TakeInDescriptionFile(description, outcome.problem);
  // The point of no return: once the merge begins it runs to its end, and it only moves files.
  if (!unpacked || ui.CancelRequested()) {
    unlink(openCopy.c_str());
    DeleteFolder(openFolder);
    outcome.result = ui.CancelRequested() ? WorkResult::Cancelled : WorkResult::Failed;
    return outcome;
  }
  MergeOpenedProject(paths, openFolder);
  outcome.result = WorkResult::Done;
  return outcome;
}

void CProjectFlows::MergeOpenedProject(const AppPaths& paths, const std::string& folder) {
  const fs::path resources = paths.ResourcesFolder();
  const fs::path installed = paths.InstalledResourcesFolder();
  enum class Merge { Everything, OnlyExisting };
  struct Library {
    const char* name;
    Merge merge;
  };
  static const Library kLibraries[] = {
      {"audios", Merge::Everything},           {"pictureLib", Merge::Everything},
      {"videos", Merge::Everything},           {"buttonTempletes", Merge::OnlyExisting},
      {"videoTemplates", Merge::OnlyExisting},
  };

  // A description from the Windows makers becomes UTF-8 here, in the unpacked copy.
  const fs::path description = fs::path(folder) / "koviInfo.xml";
  if (IsRealFile(description)) ConvertDescriptionFile(description.string());

  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& entry = it->path();
    const std::string name = entry.filename().string();
    if (IsRealFile(entry)) {
      if (name == "koviInfo.xml") MoveFileReplacing(entry.string(), (resources / name).string());
      continue;
    }
    if (!IsRealFolder(entry)) continue;
    for (const Library& library : kLibraries) {
      if (name != library.name) continue;
      const fs::path target = resources / name;
      std::error_code listError;
      for (fs::directory_iterator file(entry, listError), last; !listError && file != last;
           file.increment(listError)) {
        if (!IsRealFile(file->path())) continue;
        const fs::path destination = target / file->path().filename();
        // A template the installation ships counts as there, also when only the installed tree
        // has it: the archive's copy then shadows it in the working tree.
        if (library.merge == Merge::OnlyExisting && !IsRealFile(destination) &&
            !IsRealFile(installed / name / file->path().filename())) {
          continue;
        }
        if (!IsRealFolder(target)) {
          std::error_code ignored;
          fs::create_directory(target, ignored);
        }
        MoveFileReplacing(file->path().string(), destination.string());
      }
    }
  }
  DeleteFolder(folder);
}

}  // namespace kovi
