#include "Kovidesk/publish/ReleaseFlow.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "Kovidesk/base/BackgroundWork.h"
#include "Kovidesk/base/FrameServices.h"
#include "Kovidesk/base/KoviProject.h"
#include "Kovidesk/flash/EditMovie.h"
#include "Kovidesk/project/DescriptionIntake.h"
#include "Kovidesk/project/FolderOps.h"
#include "Kovidesk/project/ProjectDescription.h"
#include "Kovidesk/publish/MagazineWriter.h"
#include "Kovidesk/publish/StubIcon.h"
#include "Kovidesk/publish/WebExport.h"
#include "language/TextMarker.h"
#include "platform/AtomicFile.h"
#include "platform/NamedLock.h"
#include "platform/Sha256.h"

namespace kovi {

namespace {

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Runs like an installed program: read and run for everyone, written by its owner. The mode is
// set on the file's own descriptor; the process-wide umask is never touched, since the worker
// thread may be starting a program at the same moment.
bool MakeRunnable(const std::string& path) {
  // O_NOFOLLOW makes the open fail on a symbolic link, so the mode is not changed on some other
  // file. O_CLOEXEC keeps the descriptor out of a program started meanwhile. Read access is
  // enough, since fchmod depends on ownership.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0755) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

std::string PublishLockName(const std::string& outputPath) {
  std::error_code ec;
  const std::string absolute =
      std::filesystem::absolute(outputPath, ec).lexically_normal().string();
  const platform::Sha256Digest digest = platform::Sha256Of(absolute.data(), absolute.size());
  return "publish-" + platform::HexDigest(digest).substr(0, 32);
}

std::string WithExeExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  // The comparison is case-sensitive: "a.exe" stays, while "a" becomes "a.exe" and "a.EXE" becomes
  // "a.EXE.exe".
  if (dot != std::string::npos && name.compare(dot + 1, std::string::npos, "exe") == 0) return name;
  return name + ".exe";
}

void CReleaseFlow::OnReleaseMagazine() {
  std::optional<PublishSettings> settings = m_ui.AskPublishSettings();
  if (!settings) return;
  CKoviProject& project = m_project;
  project.m_strIconPath = settings->iconPath;
  project.m_strPath = WithExeExtension(settings->fileName);
  project.m_strCategoryId = settings->categoryId;
  project.m_strIntroduction = settings->introduction;
  project.m_strLanguage = settings->language;
  m_movie.SetVariable(var::kPriviewType, request::kReleaseKovi);
}

void CReleaseFlow::OnExportWebCommand(const std::string& projectPath) {
  FileDialogSpec dialog;
  dialog.title = N_("导出网页版：新文件夹的名称");
  // Beside the project, named after it, as its publication is.
  const std::filesystem::path project(projectPath);
  std::error_code ec;
  if (!projectPath.empty() && std::filesystem::is_directory(project.parent_path(), ec)) {
    dialog.initialFolder = project.parent_path().string() + "/";
    dialog.initialName = project.stem().string();
  } else {
    dialog.initialFolder = m_paths.MagazineFolder();
    mkdir(dialog.initialFolder.c_str(), 0777);  // the default folder is made on first use
  }
  std::optional<std::string> folder = m_ui.ChooseFileToSave(dialog);
  if (!folder || folder->empty()) return;
  m_strWebFolder = *folder;
  m_movie.SetVariable(var::kPriviewType, request::kExportWeb);
}

void CReleaseFlow::StartWebExport(const std::string& description, const std::string& folder) {
  if (RefusedWhileBusy(m_work, m_ui)) return;
  auto result = std::make_shared<WebExportResult>();
  m_work.Start(
      kExportingWebText,
      [result, description, folder, paths = m_paths,
       language = m_project.m_strLanguage](IModalServices& ui) {
        WebExportOptions options;  // the libraries are the author's: copied, never linked
        options.language = language;
        options.progress = [&ui](uint64_t done, uint64_t total) { ui.ReportProgress(done, total); };
        options.cancelled = [&ui] { return ui.CancelRequested(); };
        *result = ExportWebSite(paths, description, folder, options);
      },
      [this, result, folder] {
        if (result->error == WebExportError::Cancelled) return;
        if (!result->Ok()) {
          m_ui.ShowMessage(WebExportMessage(*result), MessageIcon::Error);
          return;
        }
        std::string text = Tr(N_("网页版已导出到：")) + "\n" + folder;
        if (!result->missing.empty()) {
          text += "\n\n" + Tr(N_("以下文件丢失，网页上显示为占位图："));
          for (const std::string& file : result->missing) text += "\n" + file;
        }
        m_ui.ShowMessage(text,
                         result->missing.empty() ? MessageIcon::Information : MessageIcon::Warning);
      });
}

void CReleaseFlow::OnExportWebDescription(const std::string& received) {
  if (m_strWebFolder.empty()) return;
  const std::string folder = std::exchange(m_strWebFolder, {});
  DescriptionIntake intake = TakeInDescription(received);
  if (!intake.ok) {
    m_ui.ShowMessage(Tr(N_("网页版没有导出：")) + "\n" + intake.problem, MessageIcon::Error);
    return;
  }
  m_project.m_strDescription = intake.text;
  StartWebExport(intake.text, folder);
}

void CReleaseFlow::OnReleaseKovi(const std::string& received) {
  DescriptionIntake intake = TakeInDescription(received);
  if (!intake.ok) {
    m_ui.ShowMessage(Tr(N_("杂志没有发布：")) + "\n" + intake.problem, MessageIcon::Error);
    return;
  }
  m_project.m_strDescription = intake.text;
  if (RefusedWhileBusy(m_work, m_ui)) return;
  // The work has a copy of the record of its own; the window's one takes it back at the end.
  auto outcome = std::make_shared<ReleaseOutcome>();
  outcome->project = m_project;
  m_work.Start(
      kPublishingText,
      [outcome, paths = m_paths](IModalServices& ui) {
        outcome->result = BuildReleaseQuietly(paths, outcome->project, ui);
      },
      [this, outcome] { FinishRelease(std::move(*outcome)); });
}

void CReleaseFlow::FinishRelease(ReleaseOutcome outcome) {
  CKoviProject& project = m_project;
  project.m_strPath = outcome.project.m_strPath;
  project.m_strDescription = outcome.project.m_strDescription;
  project.m_strPayloadRoot = outcome.project.m_strPayloadRoot;
  project.m_entries = std::move(outcome.project.m_entries);
  const std::string message = ReleaseErrorMessage(outcome.result);
  if (!message.empty()) m_ui.ShowMessage(message, MessageIcon::Error);
  // Without a magazine there is no cover to render and nothing to hand to the client.
  if (!outcome.result.Ok()) return;
  m_frame.ShowWrittenFile(kReleasedTitle, project.m_strPath);
  m_movie.SetVariable(var::kPriviewType, request::kGetCoverPage);
}

bool CReleaseFlow::BuildRelease(CKoviProject& project) {
  ReleaseResult result;
  {
    ProgressScope progress(m_ui, kPublishingText);
    result = BuildReleaseQuietly(project);
  }
  if (!result.Ok()) m_ui.ShowMessage(ReleaseErrorMessage(result), MessageIcon::Error);
  return result.Ok();
}

ReleaseResult CReleaseFlow::BuildReleaseQuietly(CKoviProject& project) {
  return BuildReleaseQuietly(m_paths, project, m_ui);
}

ReleaseResult CReleaseFlow::BuildReleaseQuietly(const AppPaths& paths, CKoviProject& project,
                                                IModalServices& ui) {
  const std::function<bool()> cancelled = [&ui] { return ui.CancelRequested(); };
  WriteOnLineKoviInfo(paths, project.m_strDescription);
  if (project.m_strPath.find('/') == std::string::npos) {
    project.m_strPath = paths.MagazineFolder() + project.m_strPath;
    mkdir(paths.MagazineFolder().c_str(), 0777);  // the default folder is made on first use
  }
  bool flashClips = false;
  StagingReport walked;
  std::string collected =
      CollectResources(paths, project.m_strDescription, &flashClips, cancelled, &walked);
  project.m_strPayloadRoot = paths.StagingFolder();
  platform::NamedLock writing;
  ReleaseResult result;
  if (cancelled()) result = ReleaseResult::Failure(ReleaseError::Cancelled);
  // A magazine without some of its files is not published, and the local description keeps the
  // names the movie gave it.
  if (result.Ok() && !walked.Ok())
    result = ReleaseResult::Failure(ReleaseError::NotStaged, StagingProblem(walked));
  if (result.Ok()) {
    project.m_strDescription = std::move(collected);
    // The player's movie plays clips with code it finds beside the magazine's files; magazines
    // without clips do not carry its megabytes.
    if (flashClips) StageFlashPlayer(paths);
    WriteKoviInfo(paths, project.m_strDescription);
  }
  if (result.Ok() && !writing.TryAcquire(PublishLockName(project.m_strPath)))
    result = ReleaseResult::Failure(ReleaseError::TargetBusy, project.m_strPath);
  std::optional<platform::CAtomicFile> written;
  if (result.Ok()) written.emplace(project.m_strPath, platform::CAtomicFile::Name::Visible);
  if (written) written->CloseFd();  // written by its name below
  const std::string output = written ? written->TempPath() : std::string();
  if (result.Ok() && output.empty())
    result = ReleaseResult::Failure(ReleaseError::WriteFailed, project.m_strPath);
  if (result.Ok()) result = WriteStub(paths, project, output);
  if (result.Ok()) {
    result = AppendPayload(
        project, output, project.m_strPayloadRoot,
        [&ui](uint64_t done, uint64_t total) { ui.ReportProgress(done, total); }, cancelled);
  }
  if (result.Ok() && cancelled()) result = ReleaseResult::Failure(ReleaseError::Cancelled);
  // Published again from the project if lost: no sync, which would slow a large release.
  if (result.Ok() && (!MakeRunnable(output) || !written->Commit(platform::Durability::Unsynced))) {
    result = ReleaseResult::Failure(ReleaseError::WriteFailed, project.m_strPath);
  }
  if (!result.Ok()) {
    if (written) written->Discard();
    project.m_entries.clear();
    // The temporary name is gone: the author knows the file by the name asked for.
    if (result.error == ReleaseError::WriteFailed) result.detail = project.m_strPath;
  }
  DeleteFolder(project.m_strPayloadRoot);
  return result;
}

ReleaseResult CReleaseFlow::WriteStub(const AppPaths& paths, const CKoviProject& project,
                                      const std::string& outputPath) {
  StageResource(paths, "koviInfo.xml");
  StageResource(paths, "onLineKoviInfo.xml");
  const std::string stub = paths.PlayerStub();
  if (!FileExists(stub)) return ReleaseResult::Failure(ReleaseError::StubMissing, stub);
  if (!project.m_strIconPath.empty())
    return CopyStubWithIcon(stub, outputPath, project.m_strIconPath);
  if (!CopyWholeFile(stub, outputPath))
    return ReleaseResult::Failure(ReleaseError::WriteFailed, outputPath);
  return ReleaseResult::Success();
}

}  // namespace kovi
