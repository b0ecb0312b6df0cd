/*
 * Each question returns at once with what a cancelled dialog would give: false, an empty list or
 * no value. The only state is the message count; text goes straight to the log, when there is one.
 */
#include "Kovidesk/shell/UnattendedServices.h"

#include "language/PrintableText.h"
#include "language/TextMarker.h"

namespace kovi {

void CUnattendedServices::ShowMessage(const std::string& text, MessageIcon,
                                      const std::string& caption) {
  // Counted before the log is looked at, so MessagesShown() is right without a stream too.
  // Questions and notifications are not counted.
  ++m_messages;
  // Names in the text are shown, never obeyed by the terminal.
  if (m_log != nullptr) *m_log << Tr(caption.c_str()) << ": " << Printable(text, true) << "\n";
}

bool CUnattendedServices::AskYesNo(const std::string& text, const std::string& caption) {
  // The answer is logged as well, which tells a question from a message.
  if (m_log != nullptr) *m_log << Tr(caption.c_str()) << ": " << Printable(text, true) << " (no)\n";
  return false;
}

std::vector<std::string> CUnattendedServices::ChooseFilesToOpen(const FileDialogSpec&) {
  return {};
}

std::optional<std::string> CUnattendedServices::ChooseFileToSave(const FileDialogSpec&) {
  return std::nullopt;
}

std::optional<Rgb> CUnattendedServices::ChooseColour() { return std::nullopt; }

std::optional<std::string> CUnattendedServices::EditPageTemplate(const TemplateEditRequest&) {
  return std::nullopt;
}

std::optional<PublishSettings> CUnattendedServices::AskPublishSettings() { return std::nullopt; }

void CUnattendedServices::ShowNotification(const std::string& title, const std::string& text) {
  if (m_log != nullptr) *m_log << Printable(title, true) << ": " << Printable(text, true) << "\n";
}

// The id is dropped, not queued: the command never runs.
void CUnattendedServices::PostCommand(int) {}

}  // namespace kovi
