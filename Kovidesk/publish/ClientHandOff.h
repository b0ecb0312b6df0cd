// Placeholder: the online client hand-off lands with the publishing work.
#pragma once

#include <string>

namespace kovi {

class CMainFrameCore;

class CClientHandOff {
public:
  explicit CClientHandOff(CMainFrameCore& frame) : m_frame(frame) {}
  void HandOffToClient(const std::string& /*commandName*/) {}

private:
  [[maybe_unused]] CMainFrameCore& m_frame;
};

}  // namespace kovi
