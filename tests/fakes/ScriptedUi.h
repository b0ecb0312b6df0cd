// Modal services answered from a script: the files each open dialog returns and the answers to
// Yes/No questions, in order. Every message, question and dialog is recorded.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Kovidesk/shell/ModalServices.h"

namespace kovi::test {

class ScriptedUi : public IModalServices {
public:
  struct Message {
    std::string text;
    std::string caption;
    MessageIcon icon;
  };

  void ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption) override {
    messages.push_back({text, caption, icon});
    Note("message " + text);
  }
  bool AskYesNo(const std::string& text, const std::string& caption) override {
    questions.push_back(text + " | " + caption);
    Note("ask " + text);
    if (answers.empty()) return false;  // an unscripted question is refused (and recorded)
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<std::string> ChooseFilesToOpen(const FileDialogSpec& dialog) override {
    openDialogs.push_back(dialog);
    Note("open " + dialog.title);
    if (fileChoices.empty()) return {};
    auto files = fileChoices.front();
    fileChoices.pop_front();
    return files;
  }
  std::optional<std::string> ChooseFileToSave(const FileDialogSpec& dialog) override {
    saveDialogs.push_back(dialog);
    return std::nullopt;
  }
  std::optional<Rgb> ChooseColour() override { return std::nullopt; }
  std::optional<std::string> EditPageTemplate(const TemplateEditRequest&) override {
    return std::nullopt;
  }
  std::optional<PublishSettings> AskPublishSettings() override { return std::nullopt; }

  // Script.
  std::deque<std::vector<std::string>> fileChoices;  // one entry per open dialog; {} cancels
  std::deque<bool> answers;                          // Yes/No answers
  // Record.
  std::vector<Message> messages;
  std::vector<std::string> questions;
  std::vector<FileDialogSpec> openDialogs;
  std::vector<FileDialogSpec> saveDialogs;
  std::vector<std::string>* journal = nullptr;

private:
  void Note(const std::string& event) {
    if (journal != nullptr) journal->push_back(event);
  }
};

}  // namespace kovi::test
