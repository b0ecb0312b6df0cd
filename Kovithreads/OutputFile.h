// An output another program writes by its name, that appears at its path only when it is complete:
// a platform::CAtomicFile whose commit also checks what the program left.
#pragma once

#include <string>
#include <string_view>

#include "platform/AtomicFile.h"

namespace kovi::threads {

class CPendingOutput {
 public:
  explicit CPendingOutput(std::string target);

  const std::string& Target() const { return m_file.Target(); }
  // A fresh, hidden name in the target's folder (same file system, so the rename is atomic); the
  // file exists, empty, for the program to overwrite.
  const std::string& TempPath() const { return m_file.TempPath(); }

  // Moves the temporary file onto the target when it starts with `signature` (an empty signature
  // accepts any non-empty file). False leaves the target untouched.
  bool Commit(std::string_view signature = {});
  // Moves the temporary file onto the target whatever it holds (a copied file may be empty).
  bool CommitAsIs();

 private:
  platform::CAtomicFile m_file;
};

}  // namespace kovi::threads
