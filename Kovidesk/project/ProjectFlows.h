// Placeholder: New/Open/Save land with the maker-core work.
#pragma once

#include <string>

namespace kovi {

class CMainFrameCore;

class CProjectFlows {
public:
  explicit CProjectFlows(CMainFrameCore& frame) : m_frame(frame) {}
  void OnSaveMagazine() {}
  void SaveProject(const std::string& /*text*/) {}
  void OnNewMagazine() {}
  void OnOpenMagazine() {}

private:
  [[maybe_unused]] CMainFrameCore& m_frame;
};

}  // namespace kovi
