// An IModalServices answered from a script: each kind of question takes the next queued answer,
// and an empty queue answers as if the author cancelled (or said No). Everything asked is recorded.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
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
  void ShowSelectableText(const std::string& text, const std::string& selectable,
                          const std::string& caption) override {
    selectableTexts.push_back({text, selectable, caption});
    Note("selectable " + text);
  }
  bool AskYesNo(const std::string& text, const std::string& caption) override {
    questions.push_back(text);
    questionCaptions.push_back(caption);
    Note("ask " + text);
    return Next(yesNo, false);
  }
  // Takes the next scripted Reply; without one, the next yes/no answer.
  Reply Ask(const Question& question) override {
    if (answers.empty()) return IModalServices::Ask(question);
    questions.push_back(question.text);
    questionCaptions.push_back(question.caption);
    Note("ask " + question.text);
    return Next(answers, Reply::Cancel);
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
  std::optional<PdfImportChoice> AskPdfImport(const std::string& fileName, int pageCount) override {
    Note("pdf " + fileName + " " + std::to_string(pageCount));
    return Next(pdfChoices, std::optional<PdfImportChoice>{});
  }
  std::optional<std::string> AskPassword(const std::string& text) override {
    Note("password " + text);
    return Next(passwords, std::optional<std::string>{});
  }
  void BeginProgress(const std::string& text) override {
    progressTexts.push_back(text);
    ++progressDepth;
  }
  void ReportProgress(uint64_t done, uint64_t total) override {
    progress.emplace_back(done, total);
    if (progressDepth == 0) reportsOutsideWork += 1;
  }
  void EndProgress() override { --progressDepth; }
  bool CancelRequested() const override {
    return cancelAfterReports >= 0 && progress.size() >= static_cast<size_t>(cancelAfterReports);
  }

  // Answers, taken front first.
  std::deque<bool> yesNo;
  std::deque<Reply> answers;
  std::deque<std::vector<std::string>> filesToOpen;
  std::deque<std::optional<std::string>> fileToSave;
  std::deque<std::optional<Rgb>> colours;
  std::deque<std::optional<std::string>> templateResults;
  std::deque<std::optional<PublishSettings>> publishSettings;
  std::deque<std::optional<PdfImportChoice>> pdfChoices;
  std::deque<std::optional<std::string>> passwords;

  // What was shown or asked.
  std::vector<std::string> messages;
  struct SelectableText {
    std::string text, selectable, caption;
  };
  std::vector<SelectableText> selectableTexts;
  std::vector<std::string> captions;  // caption of each message
  std::vector<MessageIcon> icons;     // icon of each message
  std::vector<std::string> questions;
  std::vector<std::string> questionCaptions;
  std::vector<FileDialogSpec> fileDialogs;
  std::vector<TemplateEditRequest> templateRequests;
  // Long work: what each began with, the reports (done, total), and how deep it is now.
  std::vector<std::string> progressTexts;
  std::vector<std::pair<uint64_t, uint64_t>> progress;
  int progressDepth = 0;
  int reportsOutsideWork = 0;
  // The author presses 取消 once this many progress reports have come; never when negative.
  int cancelAfterReports = -1;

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
