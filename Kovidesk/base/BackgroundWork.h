// Long work (saving, opening, publishing) away from the window's thread, so the window keeps
// drawing and offers a way out. The work talks to the author only through the services it is
// handed: its progress, its messages and the author's cancel. What follows the work runs on the
// window's thread again.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Kovidesk/base/ModalServices.h"
#include "language/TextMarker.h"

namespace kovi {

// Said when a command would change the project while it is being saved, opened or published.
inline constexpr const char* kWorkRunningMessage = N_("正在保存、打开或发布杂志，请稍候再试。");

class IBackgroundWork;
// True, with the author told why, when other long work runs and a new one must not start.
bool RefusedWhileBusy(const IBackgroundWork& work, IModalServices& ui);

class IBackgroundWork {
 public:
  // Runs on the worker with the services it may use; must not touch the window's state.
  using Work = std::function<void(IModalServices& ui)>;
  // Runs on the window's thread after the work, once its messages have been shown.
  using Finish = std::function<void()>;

  virtual ~IBackgroundWork() = default;

  // True from Start until the finish has run.
  virtual bool Busy() const = 0;
  // Starts work under the progress window's text. False, with nothing run, while other work runs.
  virtual bool Start(const std::string& text, Work work, Finish finish) = 0;
  // Runs then at once when no work runs, else right after the running work's finish.
  virtual void WhenIdle(std::function<void()> then) = 0;
  // The window is closing: the running work is given up and waited for; its finish and what
  // waits for it do not run.
  virtual void CancelAndWait() = 0;
};

// The work at once on the calling thread, straight on the caller's services: for the batch
// command and the tests, which need no window to stay live.
class CSynchronousWork : public IBackgroundWork {
 public:
  explicit CSynchronousWork(IModalServices& ui) : m_ui(ui) {}
  bool Busy() const override { return m_busy; }
  bool Start(const std::string& text, Work work, Finish finish) override;
  void WhenIdle(std::function<void()> then) override;
  void CancelAndWait() override {}

 private:
  IModalServices& m_ui;
  bool m_busy = false;
  std::vector<std::function<void()>> m_waiting;
};

// The work the maker's parts are handed: one object for the maker's whole life, which runs each
// piece on the work installed last (the window installs its worker after the parts are made).
class CInstalledWork : public IBackgroundWork {
 public:
  explicit CInstalledWork(std::unique_ptr<IBackgroundWork> work) : m_work(std::move(work)) {}
  void Install(std::unique_ptr<IBackgroundWork> work) { m_work = std::move(work); }
  bool Busy() const override { return m_work->Busy(); }
  bool Start(const std::string& text, Work work, Finish finish) override {
    return m_work->Start(text, std::move(work), std::move(finish));
  }
  void WhenIdle(std::function<void()> then) override { m_work->WhenIdle(std::move(then)); }
  void CancelAndWait() override { m_work->CancelAndWait(); }

 private:
  std::unique_ptr<IBackgroundWork> m_work;
};

// The services the work sees on the worker: progress and the cancel flag shared with the
// window's thread, messages kept until the window's thread shows them. Nothing can be asked from
// the worker: every question is answered as if the author cancelled it.
class CWorkerServices : public IModalServices {
 public:
  // The worker's side.
  void ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption) override;
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  Reply Ask(const Question&) override { return Reply::Cancel; }
  std::vector<std::string> ChooseFilesToOpen(const FileDialogSpec&) override { return {}; }
  std::optional<std::string> ChooseFileToSave(const FileDialogSpec&) override { return {}; }
  std::optional<Rgb> ChooseColour() override { return {}; }
  std::optional<std::string> EditPageTemplate(const TemplateEditRequest&) override { return {}; }
  std::optional<PublishSettings> AskPublishSettings() override { return {}; }
  void ReportProgress(uint64_t done, uint64_t total) override;
  bool CancelRequested() const override { return m_cancelled.load(); }

  // The window's side.
  void Cancel() { m_cancelled.store(true); }
  // The latest report: done, total.
  std::pair<uint64_t, uint64_t> Progress() const;
  // Shows the messages kept so far, in the order the work raised them, and forgets them.
  void DeliverMessages(IModalServices& ui);

 private:
  struct Message {
    std::string text;
    MessageIcon icon;
    std::string caption;
  };
  mutable std::mutex m_mutex;
  std::vector<Message> m_messages;
  std::pair<uint64_t, uint64_t> m_progress{0, 0};
  std::atomic<bool> m_cancelled{false};
};

}  // namespace kovi
