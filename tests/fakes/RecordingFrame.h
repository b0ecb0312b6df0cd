// An IFrameServices that records notifications, posted commands and the window's own commands.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Kovidesk/base/FrameServices.h"

namespace kovi::test {

// Stores or counts each call in public fields, so nothing is shown, closed or run and a test
// inspects the fields afterwards. Notifications and posted commands also reach the journal when
// one is set. The remaining calls leave no entry there, so their order against other fakes cannot
// be read from it.
class RecordingFrame : public IFrameServices {
 public:
  void ShowNotification(const std::string& title, const std::string& text) override {
    notifications.emplace_back(title, text);
    if (journal != nullptr) journal->push_back("notify " + title);
  }
  void ShowWrittenFile(const std::string& title, const std::string& path) override {
    writtenFiles.emplace_back(title, path);
  }
  void CloseNotification(const std::string& title) override {
    closedNotifications.push_back(title);
  }
  void CloseWithoutAsking() override { ++closedWithoutAsking; }
  void CloseAsking() override { windowCommands.push_back("close"); }
  void OpenWebSite() override { windowCommands.push_back("web site"); }
  void OpenHelp() override { windowCommands.push_back("help"); }
  void ShowAbout() override { windowCommands.push_back("about"); }
  void PostCommand(int commandId) override {
    posted.push_back(commandId);
    // PostCommand(7) leaves 7 in posted and "post 7" in the journal.
    if (journal != nullptr) journal->push_back("post " + std::to_string(commandId));
  }

  std::vector<std::pair<std::string, std::string>> notifications;
  std::vector<std::pair<std::string, std::string>> writtenFiles;  // title, path
  std::vector<std::string> closedNotifications;
  std::vector<int> posted;
  int closedWithoutAsking = 0;
  // The four window commands share this list, which keeps their order relative to each other.
  std::vector<std::string> windowCommands;
  // Not owned: the test's vector must outlive its use here, and null turns the logging off.
  std::vector<std::string>* journal = nullptr;  // shared event log, when order across fakes matters
};

}  // namespace kovi::test
