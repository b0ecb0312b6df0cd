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

namespace fs = std::filesystem;

namespace {

class QuietUi : public kovi::IModalServices {
public:
  void ShowMessage(const std::string&, kovi::MessageIcon, const std::string&) override {}
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  std::vector<std::string> ChooseFilesToOpen(const kovi::FileDialogSpec&) override { return {}; }
  std::optional<std::string> ChooseFileToSave(const kovi::FileDialogSpec&) override { return {}; }
  std::optional<kovi::Rgb> ChooseColour() override { return {}; }
  std::optional<std::string> EditPageTemplate(const kovi::TemplateEditRequest&) override { return {}; }
  std::optional<kovi::PublishSettings> AskPublishSettings() override { return {}; }
};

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

  QuietUi ui;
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
