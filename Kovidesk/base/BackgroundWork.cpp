/*
 * Runs long work on the calling thread, and carries progress and messages from a worker to the
 * window's thread. CSynchronousWork does the work, its finish and then the waiting callbacks
 * inside one Start call. CWorkerServices stores what the work reports under one mutex until the
 * other side fetches it.
 */
#include "Kovidesk/base/BackgroundWork.h"

namespace kovi {

bool RefusedWhileBusy(const IBackgroundWork& work, IModalServices& ui) {
  if (!work.Busy()) return false;
  ui.ShowMessage(kWorkRunningMessage, MessageIcon::Information);
  return true;
}

bool CSynchronousWork::Start(const std::string& text, Work work, Finish finish) {
  if (m_busy) return false;
  m_busy = true;
  {
    // The scope ends the progress display before finish runs.
    ProgressScope progress(m_ui, text);
    work(m_ui);
  }
  m_busy = false;
  finish();
  // The list is emptied before its callbacks run, so one that starts new work can gain new waiters
  // without changing the vector being looped over.
  for (auto waiting = std::exchange(m_waiting, {}); auto& then : waiting) then();
  return true;
}

void CSynchronousWork::WhenIdle(std::function<void()> then) {
  if (m_busy)
    m_waiting.push_back(std::move(then));
  else
    then();
}

void CWorkerServices::ShowMessage(const std::string& text, MessageIcon icon,
                                  const std::string& caption) {
  std::lock_guard lock(m_mutex);
  m_messages.push_back({text, icon, caption});
}

void CWorkerServices::ReportProgress(uint64_t done, uint64_t total) {
  // Both numbers change under the lock, so Progress never pairs done and total from different
  // reports.
  std::lock_guard lock(m_mutex);
  m_progress = {done, total};
}

std::pair<uint64_t, uint64_t> CWorkerServices::Progress() const {
  std::lock_guard lock(m_mutex);
  return m_progress;
}

void CWorkerServices::DeliverMessages(IModalServices& ui) {
  std::vector<Message> messages;
  {
    // Held only for the swap, so the worker can go on reporting while a message is being shown.
    std::lock_guard lock(m_mutex);
    messages.swap(m_messages);
  }
  for (const Message& message : messages)
    ui.ShowMessage(message.text, message.icon, message.caption);
}

}  // namespace kovi
