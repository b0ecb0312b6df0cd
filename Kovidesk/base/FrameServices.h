// What the maker's logic asks of its main window that is not a modal question: the notification
// pop-up, queued commands and the window's own commands. The window implements it; tests record
// the calls; without a window the window's commands do nothing.
#pragma once

#include <string>

namespace kovi {

class IFrameServices {
 public:
  virtual ~IFrameServices() = default;
  // The small pop-up at the corner of the frame; dropped while one is still visible.
  virtual void ShowNotification(const std::string& title, const std::string& text) = 0;
  // Closes the notification with this title if it is still on screen: the work it announced is
  // done.
  virtual void CloseNotification(const std::string& /*title*/) {}
  // Tells the author where a file the maker made was written (path), with a way to open its
  // folder; it replaces a notification still visible.
  virtual void ShowWrittenFile(const std::string& /*title*/, const std::string& /*path*/) {}
  // Queues a menu command to the frame (runs after the current handler returns).
  virtual void PostCommand(int commandId) = 0;
  // Ends the maker without asking again (the author has answered already).
  virtual void CloseWithoutAsking() {}
  // Closes the maker the way its close button does: asking first.
  virtual void CloseAsking() {}
  // The suite's web site in the desktop's browser.
  virtual void OpenWebSite() {}
  // The user guide, in the maker's language.
  virtual void OpenHelp() {}
  virtual void ShowAbout() {}
};

}  // namespace kovi
