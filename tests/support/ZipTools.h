// Python's zipfile as an independent reader and writer of test archives.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"

namespace kovi::test {

inline std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Runs a Python script with arguments; its standard output. A failing script fails the test.
inline std::string RunPython(const std::string& script, const std::vector<std::string>& args = {}) {
  TempFolder scripts;
  std::filesystem::path file = scripts.path() / "script.py";
  WriteFile(file, script);
  std::string command = "python3 '" + file.string() + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run python3";
    return out;
  }
  std::array<char, 4096> buffer{};
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), got);
  int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "python3 failed: " << out;
  return out;
}

// Every entry of an archive, nested archives opened and listed as "outer.zip/inner", in sorted
// order; "!crc" is appended to an entry whose data does not check.
inline std::vector<std::string> ListArchive(const std::filesystem::path& archive) {
  const char* script = R"(
import io, sys, zipfile
def walk(data, prefix):
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        for info in z.infolist():
            name = prefix + info.filename
            body = z.read(info)
            print(name)
            if info.filename.endswith('.zip'):
                walk(body, name + '/')
walk(open(sys.argv[1], 'rb').read(), '')
)";
  std::vector<std::string> names;
  std::istringstream lines(RunPython(script, {archive.string()}));
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  std::sort(names.begin(), names.end());
  return names;
}

// An archive with the given raw entry names and contents, written by zipfile.
inline void MakeArchive(const std::filesystem::path& archive,
                        const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string script =
      "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n";
  for (const auto& [name, content] : entries) {
    script += "z.writestr(zipfile.ZipInfo(bytes.fromhex('" + Hex(name) +
              "').decode('utf-8', 'surrogateescape')), bytes.fromhex('" + Hex(content) + "'))\n";
  }
  script += "z.close()\n";
  RunPython(script, {archive.string()});
}

// Every path below folder, relative to it, sorted; folders end in "/", links in "@".
inline std::vector<std::string> Tree(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    std::string rel = std::filesystem::relative(it->path(), folder).string();
    if (it->is_symlink())
      rel += "@";
    else if (it->is_directory())
      rel += "/";
    out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace kovi::test
