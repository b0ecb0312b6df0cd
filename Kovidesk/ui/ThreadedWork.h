// Long work on a thread of its own while the window's event loop runs on: the window's progress
// window is fed from a timer, its 取消 reaches the work, and the work's messages and its finish
// come back to the window's thread with CallAfter.
#pragma once

#include <wx/timer.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Kovidesk/base/BackgroundWork.h"

namespace kovi::ui {

class CThreadedWork : public IBackgroundWork {
 public:
  // ui: the window's services (its progress window and messages). afterFinish runs on the
  // window's thread after each finish and what waited for it, so the window shows the new state.
  explicit CThreadedWork(IModalServices& ui, std::function<void()> afterFinish = {});
  ~CThreadedWork() override;
  CThreadedWork(const CThreadedWork&) = delete;
  CThreadedWork& operator=(const CThreadedWork&) = delete;

  bool Busy() const override { return m_channel != nullptr; }
  bool Start(const std::string& text, Work work, Finish finish) override;
  void WhenIdle(std::function<void()> then) override;
  void CancelAndWait() override;

 private:
  void Poll();
  void Ended();

  IModalServices& m_ui;
  std::function<void()> m_afterFinish;
  std::shared_ptr<CWorkerServices> m_channel;  // while work runs
  std::thread m_thread;
  Finish m_finish;
  std::vector<std::function<void()>> m_waiting;
  wxTimer m_timer;
  // The worker's note that it has ended finds this runner only while it lives.
  std::shared_ptr<CThreadedWork*> m_self;
};

}  // namespace kovi::ui
