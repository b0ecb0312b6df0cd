// An IModalServices answered from a script: each kind of question takes the next queued answer,
// and an empty queue answers as if the author cancelled (or said No). Everything asked is recorded.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Kovidesk/shell/ModalServices.h"

namespace kovi::test {

class ScriptedUi : public IModalServices {
public:
  void ShowMessage(const std::string& text, MessageIcon, const std::string&) override {
    messages.push_back(text);
  }
  bool AskYesNo(const std::string& text, const std::string&) override {
    questions.push_back(text);
    return Next(yesNo, false);
  }
  std::vector<std::string> ChooseFilesToOpen(const FileDialogSpec& dialog) override {
    fileDialogs.push_back(dialog);
    return Next(filesToOpen, std::vector<std::string>{});
  }
  std::optional<std::string> ChooseFileToSave(const FileDialogSpec& dialog) override {
    fileDialogs.push_back(dialog);
    return Next(fileToSave, std::optional<std::string>{});
  }
  std::optional<Rgb> ChooseColour() override { return Next(colours, std::optional<Rgb>{}); }
  std::optional<std::string> EditPageTemplate(const TemplateEditRequest& request) override {
    templateRequests.push_back(request);
    return Next(templateResults, std::optional<std::string>{});
  }
  std::optional<PublishSettings> AskPublishSettings() override {
    return Next(publishSettings, std::optional<PublishSettings>{});
  }

  // Answers, taken front first.
  std::deque<bool> yesNo;
  std::deque<std::vector<std::string>> filesToOpen;
  std::deque<std::optional<std::string>> fileToSave;
  std::deque<std::optional<Rgb>> colours;
  std::deque<std::optional<std::string>> templateResults;
  std::deque<std::optional<PublishSettings>> publishSettings;

  // What was shown or asked.
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<FileDialogSpec> fileDialogs;
  std::vector<TemplateEditRequest> templateRequests;

private:
  template <typename T>
  static T Next(std::deque<T>& queue, T whenEmpty) {
    if (queue.empty()) return whenEmpty;
    T answer = std::move(queue.front());
    queue.pop_front();
    return answer;
  }
};

}  // namespace kovi::test
