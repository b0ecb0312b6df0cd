// Dialog and window services for running without a person: every question is answered No, every
// dialog cancelled, so nothing ever waits. Messages and notifications go to a stream when one is
// given (the batch command line, tools), or nowhere (fuzzing, benchmarks).
#pragma once

#include <ostream>
#include <string>

#include "Kovidesk/base/FrameServices.h"
#include "Kovidesk/base/ModalServices.h"

namespace kovi {

class CUnattendedServices : public IModalServices, public IFrameServices {
 public:
  explicit CUnattendedServices(std::ostream* log = nullptr) : m_log(log) {}

  void ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption) override;
  bool AskYesNo(const std::string& text, const std::string& caption) override;
  std::vector<std::string> ChooseFilesToOpen(const FileDialogSpec& dialog) override;
  std::optional<std::string> ChooseFileToSave(const FileDialogSpec& dialog) override;
  std::optional<Rgb> ChooseColour() override;
  std::optional<std::string> EditPageTemplate(const TemplateEditRequest& request) override;
  std::optional<PublishSettings> AskPublishSettings() override;
  void ShowNotification(const std::string& title, const std::string& text) override;
  void PostCommand(int commandId) override;

  // How many message boxes would have been shown.
  int MessagesShown() const { return m_messages; }

 private:
  std::ostream* m_log;
  int m_messages = 0;
};

}  // namespace kovi
