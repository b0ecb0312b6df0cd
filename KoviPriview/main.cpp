// KoviPriview MOVIE: the maker's preview. Plays the player movie at that path in a skinned
// window of the player's size; the movie reads "koviInfo.xml" and the media from the resources
// folder it lies in. Each preview is a process of its own, so several may run at once.
#include <wx/app.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "KoviPriview/PreviewFrame.h"
#include "language/MessageCatalogue.h"
#include "language/Translate.h"
#include "platform/DisplayAccess.h"
#include "platform/ExecutablePath.h"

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
  kovi::StartCommandLineTranslations("", kovi::platform::ExecutableFolder() + "locale");
  const std::string usage = kovi::Tr(N_("用法：")) + "KoviPriview.exe MOVIE\n\n" +
                            kovi::Tr(N_("在播放器大小的窗口中播放播放器影片。")) + "\n";
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(usage.c_str(), stdout);
    return 0;
  }
  if (argc != 2) {
    std::fputs(usage.c_str(), stderr);
    return 2;
  }
  if (std::string refusal = kovi::platform::NoDisplayLine(
          "KoviPriview", kovi::Tr(N_("没有可以显示预览的显示（{problem}）。")));
      !refusal.empty()) {
    std::fputs(refusal.c_str(), stderr);
    return 1;
  }
  wxApp::SetInstance(new CPreviewApp);
  return wxEntry(argc, argv);
}
