#include "Kovidesk/ui/KovideskApp.h"

#include <wx/translation.h>

#include "Kovidesk/ui/MainFrame.h"

namespace kovi::ui {

// The command line was read before the toolkit started; the toolkit's own parsing is not used.
bool CKovideskApp::OnInit() {
  SetAppName("Kovidesk");
  SetVendorName(wxString::FromUTF8("应用程序向导生成的本地应用程序"));
  // The maker speaks Chinese whatever the system's language: the toolkit's own words in its
  // windows (progress, message boxes) too, when its translations are installed.
  auto* translations = new wxTranslations;
  translations->SetLanguage(wxLANGUAGE_CHINESE_SIMPLIFIED);
  translations->AddStdCatalog();
  wxTranslations::Set(translations);
  auto* frame = new CMainFrame(m_paths, m_request);
  frame->Show();
  frame->SetTitle(wxString::FromUTF8(kMakerWindowTitle));
  SetTopWindow(frame);
  return true;
}

}  // namespace kovi::ui
