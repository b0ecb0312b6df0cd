#include "Kovithreads/OutputFile.h"

#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <random>

namespace kovi::threads {

namespace {
// Process id and a counter make the name unique among our own files; the random part, drawn
// once, keeps a later process with a recycled id from meeting a name left by a crashed one.
std::string UniqueSuffix() {
  static const unsigned salt = std::random_device{}();
  static std::atomic<unsigned> counter{0};
  char text[64];
  snprintf(text, sizeof text, "%d-%08x-%u", static_cast<int>(getpid()), salt,
           counter.fetch_add(1));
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
