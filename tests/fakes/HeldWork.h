// Long work that waits for the test: Start keeps the job, and RunHeld runs it (with the worker's
// services, so its messages come back only after it) and then its finish, as the window's thread
// would once the worker is done. While a job is held the maker is busy.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Kovidesk/base/BackgroundWork.h"

namespace kovi::test {

class HeldWork : public IBackgroundWork {
 public:
  explicit HeldWork(IModalServices& ui) : m_ui(ui) {}

  bool Busy() const override { return static_cast<bool>(m_work); }
  bool Start(const std::string& text, Work work, Finish finish) override {
    if (Busy()) return false;
    texts.push_back(text);
    m_work = std::move(work);
    m_finish = std::move(finish);
    return true;
  }
  void WhenIdle(std::function<void()> then) override {
    if (Busy())
      m_waiting.push_back(std::move(then));
    else
      then();
  }
  void CancelAndWait() override {}

  // Runs the held job; cancelled: the author pressed 取消 before it began.
  void RunHeld(bool cancelled = false) {
    CWorkerServices worker;
    if (cancelled) worker.Cancel();
    m_work(worker);
    m_work = nullptr;
    Finish finish = std::exchange(m_finish, nullptr);
    worker.DeliverMessages(m_ui);
    finish();
    for (auto waiting = std::exchange(m_waiting, {}); auto& then : waiting) then();
  }

  std::vector<std::string> texts;  // the progress text of each job started

 private:
  IModalServices& m_ui;
  Work m_work;
  Finish m_finish;
  std::vector<std::function<void()>> m_waiting;
};

}  // namespace kovi::test
