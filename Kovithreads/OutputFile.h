// An output that appears at its path only when it is complete: the work writes a temporary file
// beside the target, and a successful commit renames it into place in one step. Until then the
// target keeps whatever it held before, so a half-written file is never found.
#pragma once

#include <string>
#include <string_view>

namespace kovi::threads {

class CPendingOutput {
public:
  explicit CPendingOutput(std::string target);
  ~CPendingOutput();  // removes the temporary file unless it was committed
  CPendingOutput(const CPendingOutput&) = delete;
  CPendingOutput& operator=(const CPendingOutput&) = delete;

  const std::string& Target() const { return m_target; }
  // A fresh, hidden name in the target's folder (same file system, so the rename is atomic).
  const std::string& TempPath() const { return m_temp; }

  // Moves the temporary file onto the target when it exists and starts with `signature` (an
  // empty signature accepts any non-empty file). False leaves the target untouched.
  bool Commit(std::string_view signature = {});
  // Moves the temporary file onto the target whatever it holds (a copied file may be empty).
  bool CommitAsIs();

private:
  std::string m_target;
  std::string m_temp;
  bool m_committed = false;
};

}  // namespace kovi::threads
