// Placeholder: the command protocol lands with the maker-core work.
#pragma once

#include <string>

namespace kovi {

class CMainFrameCore;

class CCommandDispatcher {
public:
  explicit CCommandDispatcher(CMainFrameCore& frame) : m_frame(frame) {}
  void OnFSCommand(const std::string& /*command*/, const std::string& /*argument*/) {}
  void HandleCommandMessage(const std::string& /*text*/) {}

private:
  [[maybe_unused]] CMainFrameCore& m_frame;
};

}  // namespace kovi
