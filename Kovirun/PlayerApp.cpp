// The player's window part: the application that opens the skinned window and plays the movie
// of its executable's resources against the magazine appended to it. It is a module of its own,
// carried in the executable's resources and loaded by the launcher (main.cpp) once the launcher
// has made sure the web engine's libraries load.
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/webview.h>

#include "Kovirun/PlayerFrame.h"
#include "language/Translate.h"
#include "platform/ExecutablePath.h"

namespace kovi {
std::vector<std::pair<std::string, std::string_view>> EmbeddedCatalogues();
}

namespace {

// Shown where the web engine cannot start; the player's words follow the reader's desktop.
constexpr const char* kNoEngineMessage = N_("网页引擎（WebKitGTK）无法启动，无法显示这本杂志。");

class CKovirunApp : public wxApp {
 public:
  bool OnInit() override {
    SetAppName("Kovirun");
    kovi::TranslationSetup setup;
    setup.embeddedCatalogues = kovi::EmbeddedCatalogues();
    kovi::StartTranslations(setup);
    if (!wxWebView::IsBackendAvailable(wxWebViewBackendWebKit)) {
      wxMessageBox(_(kNoEngineMessage), "Kovirun", wxOK | wxICON_ERROR);
      return false;
    }
    auto* frame = new kovi::CPlayerFrame(kovi::platform::ExecutableFile());
    if (!frame->Flash()->HasEngine()) {
      wxMessageBox(_(kNoEngineMessage), "Kovirun", wxOK | wxICON_ERROR);
      frame->Destroy();
      return false;
    }
    frame->Show();
    return true;
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int KovirunWindowMain(int argc, char** argv) {
  wxApp::SetInstance(new CKovirunApp);
  wxDISABLE_DEBUG_SUPPORT();
  return wxEntry(argc, argv);
}
