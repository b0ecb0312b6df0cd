// Help and About: what the author is told, without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kovidesk/ui/FrameLinks.h"
#include "TempFolder.h"
#include "fakes/ScriptedUi.h"
#include "language/LanguageChoice.h"

namespace kovi::test {
namespace {

using namespace kovi::ui;

// The guide goes to the opener; only when nothing could show it is the author told, with the
// guide's path to copy.
TEST(FrameLinksTest, HelpThatCannotBeOpenedSaysWhereTheGuideIs) {
  TempFolder base;
  const AppPaths paths(base.base());
  for (const bool opened : {true, false}) {
    ScriptedUi ui;
    std::vector<std::string> asked;
    OpenHelp(paths, kSourceLanguage, ui, [&](const std::string& document) {
      asked.push_back(document);
      return opened;
    });
    EXPECT_EQ(asked, std::vector<std::string>{paths.HelpGuide()});
    EXPECT_TRUE(ui.messages.empty());
    if (opened) {
      EXPECT_TRUE(ui.selectableTexts.empty());
      continue;
    }
    ASSERT_EQ(ui.selectableTexts.size(), 1u);
    EXPECT_EQ(ui.selectableTexts[0].text, kHelpNotOpenedMessage);
    EXPECT_EQ(ui.selectableTexts[0].selectable, paths.HelpGuide());
    EXPECT_EQ(ui.selectableTexts[0].caption, kHelpCaption);
  }
  // The installed help file is preferred, and is the path given when it cannot be opened.
  WriteFile(paths.HelpFile(), "help");
  ScriptedUi ui;
  OpenHelp(paths, kSourceLanguage, ui, [](const std::string&) { return false; });
  ASSERT_EQ(ui.selectableTexts.size(), 1u);
  EXPECT_EQ(ui.selectableTexts[0].selectable, paths.HelpFile());
}

// Help opens the guide in the language the maker speaks; without that translation, the guide as
// written (or the installed help file) instead.
TEST(FrameLinksTest, HelpOpensTheGuideInTheMakersLanguage) {
  const struct {
    const char* language;
    bool englishInstalled;
    bool helpFileInstalled;
    const char* expected;  // "en", "zh" (the guide as written) or "file"
  } cases[] = {
      {kLanguageEnglish, true, false, "en"},  {kLanguageEnglish, true, true, "en"},
      {kLanguageEnglish, false, false, "zh"}, {kLanguageEnglish, false, true, "file"},
      {kLanguageChinese, true, false, "zh"},  {kLanguageChinese, true, true, "file"},
  };
  for (const auto& c : cases) {
    TempFolder base;
    const AppPaths paths(base.base());
    WriteFile(paths.HelpGuide(), "guide");
    if (c.englishInstalled) WriteFile(paths.HelpGuideIn(kLanguageEnglish), "guide");
    if (c.helpFileInstalled) WriteFile(paths.HelpFile(), "help");
    const std::string expected = std::string(c.expected) == "en"
                                     ? paths.HelpGuideIn(kLanguageEnglish)
                                 : std::string(c.expected) == "zh" ? paths.HelpGuide()
                                                                   : paths.HelpFile();
    ScriptedUi ui;
    std::vector<std::string> asked;
    OpenHelp(paths, c.language, ui, [&](const std::string& document) {
      asked.push_back(document);
      return true;
    });
    EXPECT_EQ(asked, std::vector<std::string>{expected})
        << c.language << " english:" << c.englishInstalled << " file:" << c.helpFileInstalled;
  }
}

TEST(FrameLinksTest, AboutNamesTheProgramItsVersionAndTheLicencesOfWhatItShips) {
  ScriptedUi ui;
  ShowAbout(ui);
  ASSERT_EQ(ui.selectableTexts.size(), 1u);
  const auto& about = ui.selectableTexts[0];
  EXPECT_EQ(about.caption, kAboutCaption);
  EXPECT_EQ(about.text, std::string(kProgramName) + "\n版本 " + KOVI_PROJECT_VERSION);
  const struct {
    const char* library;
    const char* licence;
  } shipped[] = {
      {"Ruffle", "MIT 或 Apache-2.0"},
      {"mpegts.js", "Apache-2.0（其中的 events 模块为 MIT）"},
      {"page-flip", "MIT"},
      {"xmldom", "MIT"},
      {"wxWidgets", "wxWindows Library Licence 3.1"},
      {"WebKitGTK", "BSD-2-Clause，部分文件为 LGPL-2.0-or-later 或 LGPL-2.1"},
  };
  for (const auto& entry : shipped) {
    const size_t line = about.selectable.find(std::string("\n") + entry.library + " — ");
    ASSERT_NE(line, std::string::npos) << entry.library;
    const std::string rest = about.selectable.substr(line + 1);
    EXPECT_EQ(rest.substr(0, rest.find('\n')), std::string(entry.library) + " — " + entry.licence);
  }
}

}  // namespace
}  // namespace kovi::test
