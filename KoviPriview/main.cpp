// KoviPriview MOVIE: the maker's preview. Plays the player movie at that path in a skinned
// window of the player's size; the movie reads "koviInfo.xml" and the media from the resources
// folder it lies in. Each preview is a process of its own, so several may run at once.
#include <wx/app.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "KoviPriview/PreviewFrame.h"
#include "language/Translate.h"
#include "platform/DisplayAccess.h"

namespace {

class CPreviewApp : public wxApp {
 public:
  bool OnInit() override {
    kovi::StartTranslations();
    auto* frame = new kovi::CPreviewFrame;
    if (!frame->Flash()->HasEngine()) {
      wxMessageBox(_("网页引擎（WebKitGTK）无法启动，无法显示预览。"), "KoviPriview",
                   wxOK | wxICON_ERROR);
      frame->Destroy();
      return false;
    }
    frame->Show();
    frame->Flash()->Movie(argv[1].utf8_string());
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: KoviPriview.exe MOVIE\n\n"
      "Plays the player movie in a window of the player's size.\n";
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (std::string refusal = kovi::platform::NoDisplayLine("KoviPriview", "no display to show the preview on ({problem}).");
      !refusal.empty()) {
    std::fputs(refusal.c_str(), stderr);
    return 1;
  }
  wxApp::SetInstance(new CPreviewApp);
  return wxEntry(argc, argv);
}
