// The maker's words in the language the desktop or the author asks for: the menu bar's titles
// and commands, and the texts the logic puts together, through the built catalogues.
#include <gtest/gtest.h>
#include <wx/init.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovidesk/shell/PageSelector.h"
#include "Kovidesk/ui/CommandTable.h"
#include "language/LanguageChoice.h"
#include "language/Translate.h"

namespace kovi::ui {
namespace {

// Cleared together before a case, since one inherited from the shell could decide the language in
// place of the case's own values.
const char* const kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// The process's language variables for one case, put back afterwards.
class LanguageEnvironment {
 public:
  // Only variables that were set are remembered, so one that was missing is missing again
  // afterwards. The keys in values must come from kLocaleVariables, as no others are restored.
  explicit LanguageEnvironment(const std::map<std::string, std::string>& values) {
    for (const char* name : kLocaleVariables) {
      if (const char* value = std::getenv(name)) m_saved[name] = value;
      unsetenv(name);
    }
    for (const auto& [name, value] : values) setenv(name.c_str(), value.c_str(), 1);
  }
  ~LanguageEnvironment() {
    // Clearing comes first because starting the translations sets LANGUAGE, even where the process
    // had none before.
    for (const char* name : kLocaleVariables) unsetenv(name);
    for (const auto& [name, value] : m_saved) setenv(name.c_str(), value.c_str(), 1);
    // The translations are global to the process; dropped here, they cannot carry one case's
    // language into the next.
    wxTranslations::Set(nullptr);
    SetTranslateFunction(nullptr);
  }

 private:
  std::map<std::string, std::string> m_saved;
};

// The lookup happens at the call, so this gives the right words only after StartTranslations.
std::vector<std::string> MenuTitles() {
  std::vector<std::string> titles;
  for (const MenuInfo& menu : MenuBar()) titles.push_back(_(menu.title).utf8_string());
  return titles;
}

// Compared as a whole with MenuBar(), so order and number must match it in both lists. The letter
// after "&" is the same in both languages.
const std::vector<std::string> kChineseTitles = {"文件(&F)", "编辑(&E)", "视图(&V)",
                                                 "插入(&I)", "工具(&T)", "帮助(&H)"};
const std::vector<std::string> kEnglishTitles = {"&File",   "&Edit",  "&View",
                                                 "&Insert", "&Tools", "&Help"};

TEST(LanguageTest, MenusFollowTheDesktopOrTheAuthorsChoice) {
  // Outlives every LanguageEnvironment below, whose destructor still calls into the toolkit.
  wxInitializer toolkit;
  ASSERT_TRUE(toolkit.IsOk());
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    const char* stored;
    bool english;
  };
  // Chinese is the fallback: no language, the C locale and French all end there. With "fr:en:zh",
  // French has no catalogue, so English is taken although LANG says Chinese. A stored English or
  // Chinese choice beats the desktop.
  const Case cases[] = {
      {"English desktop", {{"LANG", "en_US.UTF-8"}}, kLanguageSystem, true},
      {"Chinese desktop", {{"LANG", "zh_CN.UTF-8"}}, kLanguageSystem, false},
      {"no language at all", {}, kLanguageSystem, false},
      {"C locale", {{"LANG", "C.UTF-8"}}, kLanguageSystem, false},
      {"a language without a catalogue", {{"LANG", "fr_FR.UTF-8"}}, kLanguageSystem, false},
      {"LC_ALL before LANG", {{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", "en_GB.UTF-8"}}, "", true},
      {"LANGUAGE's first language we have",
       {{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "fr:en:zh"}},
       "",
       true},
      {"English chosen on a Chinese desktop", {{"LANG", "zh_CN.UTF-8"}}, kLanguageEnglish, true},
      {"Chinese chosen on an English desktop", {{"LANG", "en_US.UTF-8"}}, kLanguageChinese, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made before the translations start, which read these variables, and undone at the end of
    // each round.
    LanguageEnvironment environment(c.environment);
    TranslationSetup setup;
    setup.storedChoice = c.stored;
    setup.localeFolder = std::string(KOVI_TEST_STAGE_DIR) + "/locale";
    const std::string language = StartTranslations(setup);
    EXPECT_EQ(language, c.english ? kLanguageEnglish : kLanguageChinese);
    // The web engine's processes read the same language.
    EXPECT_STREQ(std::getenv("LANGUAGE"), language.c_str());
    EXPECT_EQ(MenuTitles(), c.english ? kEnglishTitles : kChineseTitles);
    const CommandInfo* newCommand = FindCommand(cmd::kNew);
    // The part after the tab is the shortcut that wxWidgets reads from the menu text, so a
    // translation must keep it unchanged.
    EXPECT_EQ(_(newCommand->menuText).utf8_string(),
              c.english ? "&New\tCtrl+N" : "新建(&N)\tCtrl+N");
    EXPECT_EQ(_(FindCommand(cmd::kPublish)->caption).utf8_string(),
              c.english ? "Publish Magazine" : "发布杂志");
    // Texts the logic puts together are translated as they are made.
    EXPECT_EQ(CPageSelector::PageLabel(12), c.english ? "Page 12" : "第 12 页");
  }
}

}  // namespace
}  // namespace kovi::ui
