#include "Kovithreads/OutputFile.h"

#include <fstream>

namespace kovi::threads {

CPendingOutput::CPendingOutput(std::string target) : m_file(std::move(target)) {
  // The program opens the file by its name.
  m_file.CloseFd();
}

bool CPendingOutput::Commit(std::string_view signature) {
  std::ifstream in(m_file.TempPath(), std::ios::binary);
  if (!in) return false;
  std::string start(signature.empty() ? 1 : signature.size(), '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  if (static_cast<size_t>(in.gcount()) != start.size()) return false;
  if (!signature.empty() && start != signature) return false;
  in.close();
  return CommitAsIs();
}

// Pictures and converted videos are made again from their sources: no sync.
bool CPendingOutput::CommitAsIs() { return m_file.Commit(platform::Durability::Unsynced); }

}  // namespace kovi::threads
