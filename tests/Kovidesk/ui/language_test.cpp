// The maker's words in the language the desktop or the author asks for: the menu bar's titles
// and commands, and the texts the logic puts together, through the built catalogues.
#include <gtest/gtest.h>
#include <wx/init.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovidesk/shell/PageSelector.h"
#include "Kovidesk/ui/CommandTable.h"
#include "TempFolder.h"
#include "language/LanguageChoice.h"
#include "language/MessageCatalogue.h"
#include "language/Translate.h"

namespace kovi::ui {
namespace {

const char* const kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// The process's language variables for one case, put back afterwards.
class LanguageEnvironment {
 public:
  explicit LanguageEnvironment(const std::map<std::string, std::string>& values) {
    for (const char* name : kLocaleVariables) {
      if (const char* value = std::getenv(name)) m_saved[name] = value;
      unsetenv(name);
    }
    for (const auto& [name, value] : values) setenv(name.c_str(), value.c_str(), 1);
  }
  ~LanguageEnvironment() {
    for (const char* name : kLocaleVariables) unsetenv(name);
    for (const auto& [name, value] : m_saved) setenv(name.c_str(), value.c_str(), 1);
    wxTranslations::Set(nullptr);
    SetTranslateFunction(nullptr);
  }

 private:
  std::map<std::string, std::string> m_saved;
};

std::vector<std::string> MenuTitles() {
  std::vector<std::string> titles;
  for (const MenuInfo& menu : MenuBar()) titles.push_back(_(menu.title).utf8_string());
  return titles;
}

const std::vector<std::string> kChineseTitles = {"文件(&F)", "编辑(&E)", "视图(&V)",
                                                 "插入(&I)", "工具(&T)", "帮助(&H)"};
const std::vector<std::string> kEnglishTitles = {"&File",   "&Edit",  "&View",
                                                 "&Insert", "&Tools", "&Help"};

TEST(LanguageTest, MenusFollowTheDesktopOrTheAuthorsChoice) {
  wxInitializer toolkit;
  ASSERT_TRUE(toolkit.IsOk());
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    const char* stored;
    bool english;
  };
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
    EXPECT_EQ(_(newCommand->menuText).utf8_string(),
              c.english ? "&New\tCtrl+N" : "新建(&N)\tCtrl+N");
    EXPECT_EQ(_(FindCommand(cmd::kPublish)->caption).utf8_string(),
              c.english ? "Publish Magazine" : "发布杂志");
    // Texts the logic puts together are translated as they are made.
    EXPECT_EQ(CPageSelector::PageLabel(12), c.english ? "Page 12" : "第 12 页");
  }
}

// What a program says on its command line, through the catalogue read without the toolkit: the
// built English catalogue in either byte order, and a refusal of bytes that are not a whole one.
TEST(LanguageTest, CommandLineCatalogueReadsTheBuiltCatalogueAndRefusesDamagedOnes) {
  const std::string built = std::string(KOVI_TEST_STAGE_DIR) + "/locale/en/LC_MESSAGES/kovi.mo";
  std::ifstream in(built, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(bytes.size(), 28u);
  std::optional<CMessageCatalogue> catalogue = CMessageCatalogue::FromBytes(bytes);
  ASSERT_TRUE(catalogue);
  ASSERT_TRUE(catalogue->Find("用法："));
  EXPECT_EQ(*catalogue->Find("用法："), "usage: ");
  EXPECT_EQ(*catalogue->Find("发布杂志"), "Publish Magazine");
  EXPECT_EQ(catalogue->Find("not a source text"), nullptr);
  EXPECT_EQ(catalogue->Find(""), nullptr);  // the header is no text

  // The same catalogue written big-endian, as a catalogue made on another machine may be.
  test::TempFolder temp;
  const std::string big = (temp.path() / "big.mo").string();
  ASSERT_EQ(std::system(
                ("msgunfmt '" + built + "' | msgfmt --endianness=big -o '" + big + "' -").c_str()),
            0);
  std::optional<CMessageCatalogue> swapped = CMessageCatalogue::FromFile(big);
  ASSERT_TRUE(swapped);
  ASSERT_TRUE(swapped->Find("用法："));
  EXPECT_EQ(*swapped->Find("用法："), "usage: ");

  std::string pastTheEnd = bytes;
  pastTheEnd[12] = '\xff';  // the originals' table far beyond the bytes
  const struct {
    const char* what;
    std::string bytes;
  } damaged[] = {
      {"empty", ""},
      {"not a catalogue", std::string(64, 'x')},
      {"cut in its tables", bytes.substr(0, 40)},
      {"cut in its texts", bytes.substr(0, bytes.size() - 3)},
      {"a table past the end", pastTheEnd},
  };
  for (const auto& c : damaged) EXPECT_FALSE(CMessageCatalogue::FromBytes(c.bytes)) << c.what;

  // Started for an English desktop, Tr() speaks English; a missing catalogue leaves the source.
  {
    LanguageEnvironment environment(std::map<std::string, std::string>{{"LANG", "en_US.UTF-8"}});
    EXPECT_EQ(StartCommandLineTranslations("", std::string(KOVI_TEST_STAGE_DIR) + "/locale"), "en");
    EXPECT_EQ(Tr("用法："), "usage: ");
  }
  {
    LanguageEnvironment environment(std::map<std::string, std::string>{{"LANG", "en_US.UTF-8"}});
    EXPECT_EQ(StartCommandLineTranslations("", temp.path().string()), kSourceLanguage);
    EXPECT_EQ(Tr("用法："), "用法：");
  }
  SetProgramLanguage(kSourceLanguage);
}

}  // namespace
}  // namespace kovi::ui
