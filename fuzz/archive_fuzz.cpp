// Unpacks every input as a project archive and checks that nothing was written outside the
// archive's own folder.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Kovidesk/project/ProjectArchive.h"
#include "Kovidesk/shell/UnattendedServices.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Root() {
  static const fs::path root = [] {
    std::string pattern = (fs::temp_directory_path() / "kovi-archive-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    static std::string root = pattern;
    atexit([] {
      std::error_code ignored;
      fs::remove_all(root, ignored);
    });
    return fs::path(pattern);
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path work = Root() / "work";
  fs::create_directories(work);
  const fs::path archive = work / "editFile.zip";
  {
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  kovi::CUnattendedServices ui;
  kovi::UnpackArchive(archive.string(), ui);

  // Only the target folder may remain beside the (deleted) archive, and nothing beside "work".
  for (const auto& entry : fs::directory_iterator(Root())) {
    if (entry.path() != work) {
      fprintf(stderr, "written outside the target: %s\n", entry.path().c_str());
      abort();
    }
  }
  for (const auto& entry : fs::directory_iterator(work)) {
    if (entry.path().filename() != "editFile") {
      fprintf(stderr, "written beside the target: %s\n", entry.path().c_str());
      abort();
    }
  }
  fs::remove_all(work);
  return 0;
}
