// Kovileaf: shows the one movie named on its command line in a skinned window and ends when
// that window is closed. One copy per user.
#include <wx/app.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "Kovileaf/ReaderFrame.h"
#include "Kovileaf/ReaderStart.h"
#include "language/MessageCatalogue.h"
#include "language/Translate.h"
#include "platform/DisplayAccess.h"
#include "platform/ExecutablePath.h"

namespace {

class CKovileafApp : public wxApp {
 public:
  // Runs inside wxEntry, once the toolkit is up, which is why a refusal can be shown in a message
  // box as well as on stderr.
  bool OnInit() override {
    kovi::StartTranslations();
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(argv[i].utf8_string());
    kovi::ReaderStart start = kovi::DecideReaderStart(arguments, m_lock);
    if (start.refusal) {
      const wxString refusal = wxString::FromUTF8(*start.refusal);
      std::fprintf(stderr, "Kovileaf: %s\n", refusal.utf8_str().data());
      wxMessageBox(refusal, "Kovileaf", wxOK);
      // False makes wxEntry finish without entering the event loop.
      return false;
    }
    auto* frame = new kovi::CKovileafFrame;
    frame->Show();
    frame->ReadBook(start.movie);
    return true;  // the program ends with its last window
  }

 private:
  // A member, because the lock has to be held for the whole run; a local in OnInit would be gone
  // before the event loop began.
  kovi::platform::NamedLock m_lock;
};

}  // namespace

int main(int argc, char** argv) {
  kovi::StartCommandLineTranslations("", kovi::platform::ExecutableFolder() + "locale");
  // Counts as a request for help only when it is the sole argument; beside other words it becomes
  // part of the movie's location.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    const std::string usage =
        kovi::Tr(N_("用法：")) + "Kovileaf MOVIE\n\n" +
        kovi::Tr(N_("在阅读器的窗口中显示影片（路径或 file 网址）；同一时间只运行一个阅读器。")) +
        "\n";
    std::fputs(usage.c_str(), stdout);
    return 0;
  }
  // Comes after the help, which therefore works without a display, and before wxEntry, which needs
  // one.
  if (std::string refusal = kovi::platform::NoDisplayLine(
          "Kovileaf", kovi::Tr(N_("没有可以打开阅读器窗口的显示（{problem}）。")));
      !refusal.empty()) {
    std::fputs(refusal.c_str(), stderr);
    return 1;
  }
  // There is no application macro here, so the object must be set before wxEntry looks for it;
  // wxWidgets deletes it at the end.
  wxApp::SetInstance(new CKovileafApp);
  return wxEntry(argc, argv);
}
