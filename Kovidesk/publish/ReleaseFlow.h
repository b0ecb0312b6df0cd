// Publishing: the publish command asks for the settings and the movie's description; the
// release then stages the media, writes the player stub with the chosen icon, appends the
// payload and asks the movie for the cover.
#pragma once

#include <string>

#include "Kovidesk/publish/ReleaseResult.h"

namespace kovi {

class IMakerContext;
class CKoviProject;
class AppPaths;

// What the progress window says while a magazine is published.
inline constexpr const char* kPublishingText = "正在发布杂志，请稍等……";

// The output name of a release: ".exe" is appended unless the text after the last full stop is
// exactly "exe".
std::string WithExeExtension(const std::string& name);

class CReleaseFlow {
public:
  explicit CReleaseFlow(IMakerContext& frame) : m_frame(frame) {}

  // The publish command: the settings dialog, then the request for the description.
  void OnReleaseMagazine();
  // The movie's description arrived: publish, then ask for the cover when the release succeeded.
  void OnReleaseKovi(const std::string& text);

  // Publishes the project's description to the project's path. On failure nothing is left at
  // the output path (an older file there stays as it was), the staging folder is removed and
  // the author is told.
  bool BuildRelease(CKoviProject& project);
  // The same without the author: the result says what went wrong.
  ReleaseResult BuildReleaseQuietly(CKoviProject& project);

  // Stages both descriptions and writes the stub (with the project's icon, if any) to
  // outputPath.
  static ReleaseResult WriteStub(const AppPaths& paths, const CKoviProject& project,
                                 const std::string& outputPath);

private:
  IMakerContext& m_frame;
};

}  // namespace kovi
