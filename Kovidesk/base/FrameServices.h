// What the maker's logic asks of its main window that is not a modal question: the notification
// pop-up and queued commands. The window implements it; tests record the calls.
#pragma once

#include <string>

namespace kovi {

class IFrameServices {
public:
  virtual ~IFrameServices() = default;
  // The small pop-up at the corner of the frame; dropped while one is still visible.
  virtual void ShowNotification(const std::string& title, const std::string& text) = 0;
  // Queues a menu command to the frame (runs after the current handler returns).
  virtual void PostCommand(int commandId) = 0;
  // Ends the maker without asking again (the author has answered already).
  virtual void CloseWithoutAsking() {}
};

}  // namespace kovi
