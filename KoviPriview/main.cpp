// KoviPriview MOVIE: the maker's preview. Plays the player movie at that path in a skinned
// window of the player's size; the movie reads "koviInfo.xml" and the media from the resources
// folder it lies in. Each preview is a process of its own, so several may run at once.
#include <wx/app.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <cstdlib>

#include "Kovidesk/flash/host/ShockwaveFlash.h"
#include "Kovidesk/shell/skin/ZOdivoZirov.h"

namespace {

constexpr int kWidth = 809, kHeight = 618;

class CPreviewApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc != 2) {
      std::fprintf(stderr, "usage: KoviPriview MOVIE\n");
      return false;
    }
    auto* frame = new kovi::ZOdivoZirov(kovi::SkinVariant::Player(), wxString::FromUTF8("预览"),
                                        wxDefaultPosition, wxSize(kWidth, kHeight));
    frame->Centre();
    kovi::UseDocumentViewerCache();  // a reader, not a browser
    auto* flash = new kovi::CShockwaveFlash(
        frame->Client(), wxID_ANY, kovi::LinkPolicy::OpenInBrowser, frame->Client()->GetSize());
    if (!flash->HasEngine()) {
      wxMessageBox("The web engine (WebKitGTK) could not be started: the preview cannot be shown.",
                   "KoviPriview", wxOK | wxICON_ERROR);
      frame->Destroy();
      return false;
    }
    frame->Show();
    flash->Movie(argv[1].utf8_string());
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) {
    std::fprintf(stderr, "KoviPriview: no display to show the preview on (DISPLAY is not set).\n");
    return 1;
  }
  wxApp::SetInstance(new CPreviewApp);
  return wxEntry(argc, argv);
}
