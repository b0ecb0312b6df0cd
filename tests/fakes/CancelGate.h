// The services the long work sees on its worker, except that the work stops at its second
// progress report until the author's 取消 has reached it: a cancel from the window's side then
// always lands while the work is under way, however fast the machine is.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Kovidesk/base/ModalServices.h"

namespace kovi::test {

class CancelGate : public IModalServices {
 public:
  explicit CancelGate(IModalServices& worker) : m_worker(worker) {}
  void ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption) override {
    m_worker.ShowMessage(text, icon, caption);
  }
  bool AskYesNo(const std::string& text, const std::string& caption) override {
    return m_worker.AskYesNo(text, caption);
  }
  std::vector<std::string> ChooseFilesToOpen(const FileDialogSpec& d) override {
    return m_worker.ChooseFilesToOpen(d);
  }
  std::optional<std::string> ChooseFileToSave(const FileDialogSpec& d) override {
    return m_worker.ChooseFileToSave(d);
  }
  std::optional<Rgb> ChooseColour() override { return m_worker.ChooseColour(); }
  std::optional<std::string> EditPageTemplate(const TemplateEditRequest& r) override {
    return m_worker.EditPageTemplate(r);
  }
  std::optional<PublishSettings> AskPublishSettings() override {
    return m_worker.AskPublishSettings();
  }
  void ReportProgress(uint64_t done, uint64_t total) override {
    m_worker.ReportProgress(done, total);
    if (++m_reports != 2) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!m_worker.CancelRequested() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  bool CancelRequested() const override { return m_worker.CancelRequested(); }

 private:
  IModalServices& m_worker;
  int m_reports = 0;
};

}  // namespace kovi::test
