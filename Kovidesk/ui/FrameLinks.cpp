/*
 * Works out an address, path or text and leaves the showing to others. OpenHelp takes its document
 * from HelpDocument and tries the caller's open function before falling back on a message.
 * Settings and files are looked up afresh on each call.
 */
#include "Kovidesk/ui/FrameLinks.h"

#include <filesystem>

#include "Kovidesk/publish/ClientHandOff.h"
#include "language/LanguageChoice.h"
#include "platform/KeyValueStore.h"

#ifndef KOVI_VERSION
#error "KOVI_VERSION names the project's version; the build defines it"
#endif

namespace kovi::ui {

std::string WebSiteAddress() {
  std::string site = platform::ReadSystemValue(kMakerKey, kWebSiteValue).value_or(kDefaultWebSite);
  // value_or covers only a missing setting; one stored as empty gets the default here.
  return site.empty() ? std::string(kDefaultWebSite) : site;
}

std::string HelpDocument(const AppPaths& paths, const std::string& language) {
  // With an error code the file checks do not throw: a path that cannot be examined counts as not
  // installed.
  std::error_code ec;
  if (language != kSourceLanguage) {
    const std::string translated = paths.HelpGuideIn(language);
    if (std::filesystem::is_regular_file(translated, ec)) return translated;
  }
  if (std::filesystem::is_regular_file(paths.HelpFile(), ec)) return paths.HelpFile();
  // Not checked for existence: as the last choice it gives OpenHelp a path to show even when
  // nothing was found.
  return paths.HelpGuide();
}

void OpenHelp(const AppPaths& paths, const std::string& language, IModalServices& ui,
              const std::function<bool(const std::string& document)>& open) {
  const std::string document = HelpDocument(paths, language);
  if (open(document)) return;
  ui.ShowSelectableText(kHelpNotOpenedMessage, document, kHelpCaption);
}

std::string ProgramVersion() { return KOVI_VERSION; }

AboutText About() {
  AboutText about;
  // The version is filled in after translation, so a translation can place {version} where its
  // grammar needs it.
  about.heading =
      Tr(kProgramName) + "\n" + Filled(Tr(N_("版本 {version}")), {{"{version}", ProgramVersion()}});
  // As each package's own licence file states it.
  about.notices =
      Tr(N_("本程序包含或使用以下开源软件，各自按其许可证发布：\n"
            "Ruffle — MIT 或 Apache-2.0\n"
            "mpegts.js — Apache-2.0（其中的 events 模块为 MIT）\n"
            "page-flip — MIT\n"
            "xmldom — MIT\n"
            "wxWidgets — wxWindows Library Licence 3.1\n"
            "WebKitGTK — BSD-2-Clause，部分文件为 LGPL-2.0-or-later 或 LGPL-2.1"));
  return about;
}

void ShowAbout(IModalServices& ui) {
  const AboutText about = About();
  ui.ShowSelectableText(about.heading, about.notices, kAboutCaption);
}

}  // namespace kovi::ui
