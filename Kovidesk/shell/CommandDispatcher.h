// The editing movie's requests: FSCommand events and the command messages they carry, each
// looked up by name in one table and handed to the part of the maker that does the work.
// Unknown names are ignored.
#pragma once

#include <string>

#include "Kovidesk/flash/CommandMessage.h"

namespace kovi {

class CMainFrameCore;

class CCommandDispatcher {
 public:
  explicit CCommandDispatcher(CMainFrameCore& frame) : m_frame(frame) {}

  // The editing movie's FSCommand event.
  void OnFSCommand(const std::string& command, const std::string& argument);
  // Parses a command message and dispatches it (from the movie or the command line).
  void HandleCommandMessage(const std::string& text);
  void DispatchCommand(const CCommandMessage& message);

 private:
  CMainFrameCore& m_frame;
};

}  // namespace kovi
