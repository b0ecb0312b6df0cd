#include "Kovithreads/OutputFile.h"

#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <random>

namespace kovi::threads {

namespace {
std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  char text[64];
  snprintf(text, sizeof text, "%d-%u-%08x", static_cast<int>(getpid()), counter.fetch_add(1),
           random());
  return text;
}
}  // namespace

CPendingOutput::CPendingOutput(std::string target) : m_target(std::move(target)) {
  size_t slash = m_target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
  m_temp = folder + "." + name + ".part-" + UniqueSuffix();
}

CPendingOutput::~CPendingOutput() {
  if (!m_committed) unlink(m_temp.c_str());
}

bool CPendingOutput::Commit(std::string_view signature) {
  std::ifstream in(m_temp, std::ios::binary);
  if (!in) return false;
  std::string start(signature.empty() ? 1 : signature.size(), '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  if (static_cast<size_t>(in.gcount()) != start.size()) return false;
  if (!signature.empty() && start != signature) return false;
  in.close();
  return CommitAsIs();
}

bool CPendingOutput::CommitAsIs() {
  if (rename(m_temp.c_str(), m_target.c_str()) != 0) return false;
  m_committed = true;
  return true;
}

}  // namespace kovi::threads
