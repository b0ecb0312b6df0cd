// Feeds every input to the command-message parser and to the description walk, and checks that
// the walk copied nothing but into the staging folder.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "Kovidesk/flash/CommandMessage.h"
#include "Kovidesk/project/ProjectDescription.h"

namespace fs = std::filesystem;

namespace {

// Makes the temporary base folder on the first call; every later input in the process shares it.
const kovi::AppPaths& Paths() {
  static const kovi::AppPaths paths = [] {
    std::string pattern = (fs::temp_directory_path() / "kovi-description-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    // atexit takes a plain function pointer, so the lambda cannot capture; a static built before
    // the registration also outlives the handler.
    static std::string root = pattern;
    atexit([] {
      std::error_code ignored;
      fs::remove_all(root, ignored);
    });
    kovi::AppPaths made(pattern);
    fs::create_directories(made.ResourcesFolder() + "pictureLib");
    std::ofstream(made.ResourcesFolder() + "pictureLib/a.jpg") << "a";
    std::ofstream(pattern + "/outside.txt") << "outside";
    return made;
  }();
  return paths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  kovi::CCommandMessage message = kovi::ParseCommandMessage(text);
  for (const auto& group : message.groups) {
    // The values are dropped: this only runs the integer reader over whatever the parser let
    // through.
    for (const auto& param : group.params) kovi::ReadLeadingInteger(param.value);
  }

  const kovi::AppPaths& paths = Paths();
  kovi::CollectResources(paths, std::string(text));

  // The base folder holds what the setup made plus, at most, the staging folder.
  const std::string resources = paths.ResourcesFolder();
  // The iterator gives folders without a trailing slash, so the resources path loses its last
  // character to match.
  const std::set<std::string> made{
      paths.BaseFolder() + "SoftWareResources", resources.substr(0, resources.size() - 1),
      resources + "pictureLib", resources + "pictureLib/a.jpg", paths.BaseFolder() + "outside.txt"};
  for (const auto& entry : fs::recursive_directory_iterator(paths.BaseFolder())) {
    const std::string path = entry.path().string();
    // rfind from position 0 is a prefix test, so whatever lies under the staging path passes.
    if (path.rfind(paths.StagingFolder(), 0) == 0 || made.count(path) != 0) continue;
    fprintf(stderr, "written outside the staging folder: %s\n", path.c_str());
    abort();
  }
  // The base folder outlives this call, so the copies go now and the next input starts from the
  // setup alone.
  fs::remove_all(paths.StagingFolder());
  return 0;
}
