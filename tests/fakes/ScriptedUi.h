// An IModalServices answered from a script: each kind of question takes the next queued answer,
// and an empty queue answers as if the author cancelled (or said No). Everything asked is recorded.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Kovidesk/base/ModalServices.h"

namespace kovi::test {

class ScriptedUi : public IModalServices {
public:
  void ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption) override {
    messages.push_back(text);
    captions.push_back(caption);
    icons.push_back(icon);
    Note("message " + text);
  }
  bool AskYesNo(const std::string& text, const std::string& caption) override {
    questions.push_back(text);
    questionCaptions.push_back(caption);
    Note("ask " + text);
    return Next(yesNo, false);
  }
  std::vector<std::string> ChooseFilesToOpen(const FileDialogSpec& dialog) override {
    fileDialogs.push_back(dialog);
    Note("open " + dialog.title);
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
  std::vector<std::string> captions;  // caption of each message
  std::vector<MessageIcon> icons;     // icon of each message
  std::vector<std::string> questions;
  std::vector<std::string> questionCaptions;
  std::vector<FileDialogSpec> fileDialogs;
  std::vector<TemplateEditRequest> templateRequests;

  // A shared event log, when the order across fakes matters.
  std::vector<std::string>* journal = nullptr;

private:
  void Note(const std::string& event) {
    if (journal != nullptr) journal->push_back(event);
  }

  template <typename T>
  static T Next(std::deque<T>& queue, T whenEmpty) {
    if (queue.empty()) return whenEmpty;
    T answer = std::move(queue.front());
    queue.pop_front();
    return answer;
  }
};

}  // namespace kovi::test
