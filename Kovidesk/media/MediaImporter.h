// Placeholder: media import lands with the media work.
#pragma once

#include <string>

namespace kovi {

class CMainFrameCore;

class CMediaImporter {
public:
  explicit CMediaImporter(CMainFrameCore& frame) : m_frame(frame) {}
  void ImportPictures() {}
  void ImportFlashClips() {}
  void ImportVideos() {}
  void ImportSounds() {}
  void ImportButtonPicture() {}

private:
  [[maybe_unused]] CMainFrameCore& m_frame;
};

}  // namespace kovi
