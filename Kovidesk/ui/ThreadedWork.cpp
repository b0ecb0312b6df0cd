/*
 * Runs one piece of work at a time on a worker thread, and counts as busy while m_channel, the
 * link shared with that thread, is set. A timer carries progress out and a cancel in. The end is
 * queued to the window's thread, where Ended joins the worker, closes the progress window and then
 * runs the finish, the waiting calls and m_afterFinish in that order.
 */
#include "Kovidesk/ui/ThreadedWork.h"

#include <wx/app.h>

#include <utility>

namespace kovi::ui {

namespace {
// How often the progress window hears how far the work is, and the work hears of a cancel.
constexpr int kPollMilliseconds = 100;
}  // namespace

CThreadedWork::CThreadedWork(IModalServices& ui, std::function<void()> afterFinish)
    : m_ui(ui),
      m_afterFinish(std::move(afterFinish)),
      m_self(std::make_shared<CThreadedWork*>(this)) {
  m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
}

CThreadedWork::~CThreadedWork() { CancelAndWait(); }

bool CThreadedWork::Start(const std::string& text, Work work, Finish finish) {
  if (Busy()) return false;
  m_channel = std::make_shared<CWorkerServices>();
  m_finish = std::move(finish);
  m_ui.BeginProgress(text);
  m_timer.Start(kPollMilliseconds);
  std::weak_ptr<CThreadedWork*> self = m_self;
  m_thread = std::thread([channel = m_channel, work = std::move(work), self] {
    work(*channel);
    wxTheApp->CallAfter([self] {
      if (std::shared_ptr<CThreadedWork*> runner = self.lock()) (*runner)->Ended();
    });
  });
  return true;
}

void CThreadedWork::WhenIdle(std::function<void()> then) {
  if (Busy())
    m_waiting.push_back(std::move(then));
  else
    then();
}

void CThreadedWork::Poll() {
  if (!m_channel) return;
  const auto [done, total] = m_channel->Progress();
  m_ui.ReportProgress(done, total);
  if (m_ui.CancelRequested()) m_channel->Cancel();
}

void CThreadedWork::Ended() {
  if (!m_channel) return;  // given up while the note was on its way
  m_thread.join();
  m_timer.Stop();
  m_ui.EndProgress();
  // Emptying m_channel makes Busy() false before the callbacks run, so a finish may start new
  // work.
  std::shared_ptr<CWorkerServices> channel = std::move(m_channel);
  channel->DeliverMessages(m_ui);
  Finish finish = std::move(m_finish);
  finish();
  // The list is taken out first, so a callback can queue more without disturbing this loop.
  for (auto waiting = std::exchange(m_waiting, {}); auto& then : waiting) then();
  if (m_afterFinish) m_afterFinish();
}

void CThreadedWork::CancelAndWait() {
  if (!m_channel) return;
  m_channel->Cancel();
  if (m_thread.joinable()) m_thread.join();
  m_timer.Stop();
  m_ui.EndProgress();
  m_channel.reset();
  // Work given up runs neither its finish nor the waiting calls.
  m_finish = nullptr;
  m_waiting.clear();
}

}  // namespace kovi::ui
