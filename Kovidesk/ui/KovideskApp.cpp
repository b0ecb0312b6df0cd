#include "Kovidesk/ui/KovideskApp.h"

#include "Kovidesk/ui/MainFrame.h"
#include "language/LanguageChoice.h"
#include "language/Translate.h"
#include "platform/KeyValueStore.h"

namespace kovi::ui {

// The command line was read before the toolkit started; the toolkit's own parsing is not used.
bool CKovideskApp::OnInit() {
  SetAppName("Kovidesk");
  SetVendorName(wxString::FromUTF8("应用程序向导生成的本地应用程序"));
  // The author's choice in 工具 → 语言 comes before the desktop's language. Set up before any
  // window, so the web engine's processes inherit the language too.
  TranslationSetup setup;
  setup.storedChoice = platform::ReadUserValue(kLanguageSettingName).value_or(kLanguageSystem);
  StartTranslations(setup);
  auto* frame = new CMainFrame(m_paths, m_request);
  frame->Show();
  frame->SetTitle(_(kMakerWindowTitle));
  SetTopWindow(frame);
  return true;
}

}  // namespace kovi::ui
