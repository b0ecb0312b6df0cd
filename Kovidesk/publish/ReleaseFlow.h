// Placeholder: publishing lands with the publishing work.
#pragma once

#include <string>

namespace kovi {

class CMainFrameCore;

class CReleaseFlow {
public:
  explicit CReleaseFlow(CMainFrameCore& frame) : m_frame(frame) {}
  void OnReleaseMagazine() {}
  void OnReleaseKovi(const std::string& /*text*/) {}

private:
  [[maybe_unused]] CMainFrameCore& m_frame;
};

}  // namespace kovi
