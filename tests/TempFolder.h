// A fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace kovi::test {

// Ties a uniquely named directory to the life of one object that cannot be copied, since a second
// owner would delete the folder under the first, and adds helpers that write and read whole files
// byte for byte.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kovi-test-XXXXXX").string();
    // mkdtemp replaces the six X characters inside pattern itself, so the real name is known only
    // after it succeeds.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // A test may have taken away the owner's rights on the folder; without them remove_all could
    // not list or delete its entries. Errors land in ignored, so the destructor does not throw for
    // them.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  // The folder as a base folder string, with a trailing "/".
  std::string base() const { return m_path.string() + "/"; }

 private:
  std::filesystem::path m_path;
};

inline void WriteFile(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty string, just like an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kovi::test
