// Where the web-site and help commands lead, and what the About box says.
#pragma once

#include <functional>
#include <string>

#include "Kovidesk/base/AppPaths.h"
#include "Kovidesk/base/ModalServices.h"
#include "language/TextMarker.h"

namespace kovi::ui {

// Shown above the guide's path when no program could show the guide.
inline constexpr const char* kHelpNotOpenedMessage =
    N_("无法打开帮助文档：没有找到可以显示它的浏览器。\n帮助文档在下面的位置，可以复制后用浏览器打"
       "开：");
inline constexpr const char* kHelpCaption = N_("帮助");
inline constexpr const char* kAboutCaption = N_("关于");
// The program's name as the About box gives it.
inline constexpr const char* kProgramName = N_("Kovi 制作器");

// The company web site: the maker's "WebSite" setting, or the default address.
std::string WebSiteAddress();
// The user guide in language when it is not the source language and that translation is
// installed; otherwise the help file when it is installed, else the HTML user guide beside it.
std::string HelpDocument(const AppPaths& paths, const std::string& language);
// Hands the help document for language to open (true when a program took it); when none did, tells
// the author where the document is, as a path that can be copied.
void OpenHelp(const AppPaths& paths, const std::string& language, IModalServices& ui,
              const std::function<bool(const std::string& document)>& open);

// The program's version, as the build names it.
std::string ProgramVersion();
struct AboutText {
  std::string heading;  // name and version
  std::string notices;  // the libraries shipped with the program and their licences
};
AboutText About();
void ShowAbout(IModalServices& ui);

}  // namespace kovi::ui
