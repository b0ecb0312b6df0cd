// Placeholder: preview lands with the publishing work.
#pragma once

#include <string>

namespace kovi {

class CMainFrameCore;

class CPreview {
public:
  explicit CPreview(CMainFrameCore& frame) : m_frame(frame) {}
  void OnPriviewAll(const std::string& /*text*/) {}
  void OnPriviewCurrentPage(const std::string& /*text*/) {}
  void RenderCoverPicture(const std::string& /*text*/) {}
  void OnCoverPictureReady(const std::string& /*picturePath*/) {}

private:
  [[maybe_unused]] CMainFrameCore& m_frame;
};

}  // namespace kovi
