// Publishing: the publish command asks for the settings and the movie's description; the
// release then stages the media, writes the player stub with the chosen icon, appends the
// payload and asks the movie for the cover.
#pragma once

#include <string>

#include "Kovidesk/base/KoviProject.h"
#include "Kovidesk/publish/ReleaseResult.h"
#include "language/TextMarker.h"

namespace kovi {

class IModalServices;
class IBackgroundWork;
class IEditMovie;
class IFrameServices;
class AppPaths;

// How a release ended, and the project record as the release left it.
struct ReleaseOutcome {
  ReleaseResult result;
  CKoviProject project;
};

// What the progress window says while a magazine is published.
inline constexpr const char* kPublishingText = N_("正在发布杂志，请稍等……");
// The notice's title once the magazine is written.
inline constexpr const char* kReleasedTitle = N_("杂志已发布");
// ... and while it is exported as a web site.
inline constexpr const char* kExportingWebText = N_("正在导出网页版，请稍等……");

// The name of the lock a release holds on its output while it writes it, so that a second
// release to the same file at the same time is refused instead of replacing the first one's.
std::string PublishLockName(const std::string& outputPath);

// The output name of a release: ".exe" is appended unless the text after the last full stop is
// exactly "exe".
std::string WithExeExtension(const std::string& name);

class CReleaseFlow {
 public:
  CReleaseFlow(const AppPaths& paths, IModalServices& ui, IBackgroundWork& work, IEditMovie& movie,
               IFrameServices& frame, CKoviProject& project)
      : m_paths(paths),
        m_ui(ui),
        m_work(work),
        m_movie(movie),
        m_frame(frame),
        m_project(project) {}

  // The publish command: the settings dialog, then the request for the description.
  void OnReleaseMagazine();
  // The export command (文件 → 导出网页版…): the name of the new folder, then the export's own
  // request for the description.
  void OnExportWebCommand(const std::string& projectPath);
  // The movie's description for publishing arrived: starts the release as long work;
  // FinishRelease follows. Work while other long work runs is refused with a word.
  void OnReleaseKovi(const std::string& text);
  // The movie's description for the web export arrived: the export to the folder chosen last
  // starts as long work. Without an export waiting for it, it is dropped.
  void OnExportWebDescription(const std::string& text);
  // After the release, on the window's thread: the project record takes the release's result;
  // when it succeeded the author is told where the magazine was written and the movie is asked
  // for the cover, when it failed the author is told why.
  void FinishRelease(ReleaseOutcome outcome);

  // Publishes the project's description to the project's path. On failure nothing is left at
  // the output path (an older file there stays as it was), the staging folder is removed and
  // the author is told.
  bool BuildRelease(CKoviProject& project);
  // The same without the author: the result says what went wrong.
  ReleaseResult BuildReleaseQuietly(CKoviProject& project);
  // The release itself, away from the window: progress and the cancel through ui only. The
  // magazine is written under a temporary name in the target folder and takes the project's
  // path only when complete; a failed or cancelled one is removed.
  static ReleaseResult BuildReleaseQuietly(const AppPaths& paths, CKoviProject& project,
                                           IModalServices& ui);

  // Stages both descriptions and writes the stub (with the project's icon, if any) to
  // outputPath.
  static ReleaseResult WriteStub(const AppPaths& paths, const CKoviProject& project,
                                 const std::string& outputPath);

 private:
  void StartWebExport(const std::string& description, const std::string& folder);

  const AppPaths& m_paths;
  IModalServices& m_ui;
  IBackgroundWork& m_work;
  IEditMovie& m_movie;
  IFrameServices& m_frame;
  CKoviProject& m_project;
  // The folder of the web export waiting for the description; empty when none waits.
  std::string m_strWebFolder;
};

}  // namespace kovi
