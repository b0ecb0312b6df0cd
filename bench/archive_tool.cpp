// Drives the project archive from the command line for the pack/unpack benchmark:
//   archive_tool pack FOLDER      writes FOLDER.zip
//   archive_tool unpack ARCHIVE   unpacks into ARCHIVE without its extension, deletes ARCHIVE
// Messages go to standard error; the exit status is 1 when any was shown.
#include <cstdio>
#include <cstring>
#include <string>

#include "Kovidesk/project/ProjectArchive.h"

namespace {

class ConsoleUi : public kovi::IModalServices {
public:
  void ShowMessage(const std::string& text, kovi::MessageIcon, const std::string&) override {
    fprintf(stderr, "%s\n", text.c_str());
    shown = true;
  }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  std::vector<std::string> ChooseFilesToOpen(const kovi::FileDialogSpec&) override { return {}; }
  std::optional<std::string> ChooseFileToSave(const kovi::FileDialogSpec&) override { return {}; }
  std::optional<kovi::Rgb> ChooseColour() override { return {}; }
  std::optional<std::string> EditPageTemplate(const kovi::TemplateEditRequest&) override { return {}; }
  std::optional<kovi::PublishSettings> AskPublishSettings() override { return {}; }

  bool shown = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s pack FOLDER | unpack ARCHIVE\n", argv[0]);
    return 2;
  }
  ConsoleUi ui;
  bool ok = false;
  if (strcmp(argv[1], "pack") == 0) ok = kovi::PackFolder(argv[2], ui);
  else if (strcmp(argv[1], "unpack") == 0) ok = kovi::UnpackArchive(argv[2], ui);
  return ok && !ui.shown ? 0 : 1;
}
