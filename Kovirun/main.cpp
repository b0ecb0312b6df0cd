// Kovirun: the magazine player. A published magazine is this program with the magazine
// appended; it opens its own window and plays the movie of its resources against that
// magazine. The bare player opens an empty window.
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/webview.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Kovirun/PayloadListing.h"
#include "Kovirun/PlayerFrame.h"
#include "platform/ExecutablePath.h"

namespace {

class CKovirunApp : public wxApp {
 public:
  bool OnInit() override {
    SetAppName("Kovirun");
    if (!wxWebView::IsBackendAvailable(wxWebViewBackendWebKit)) {
      wxMessageBox(
          "The web engine (WebKitGTK) could not be started: this magazine cannot be shown.",
          "Kovirun", wxOK | wxICON_ERROR);
      return false;
    }
    auto* frame = new kovi::CPlayerFrame(kovi::platform::ExecutableFile());
    if (!frame->Flash()->HasEngine()) {
      wxMessageBox(
          "The web engine (WebKitGTK) could not be started: this magazine cannot be shown.",
          "Kovirun", wxOK | wxICON_ERROR);
      frame->Destroy();
      return false;
    }
    frame->Show();
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // "--list": what the magazine carries, on the terminal, without a window.
  if (argc == 2 && std::string_view(argv[1]) == "--list") return kovi::ListOwnPayload();
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) {
    std::fprintf(stderr,
                 "Kovirun: no display to open the magazine's window on (DISPLAY is not set).\n");
    return 1;
  }
  wxApp::SetInstance(new CKovirunApp);
  wxDISABLE_DEBUG_SUPPORT();
  return wxEntry(argc, argv);
}
