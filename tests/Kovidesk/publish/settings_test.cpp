/*
 * Checks the rules behind the publish dialog without a window: the two-level category catalogue,
 * the checks made on confirming, and the names given to the exported file. A settings object
 * starts on the initial item; choosing a first-level category refills the second list, and the
 * category finally reported comes from that second list. Confirming reads the file name, category
 * and language set so far, and either succeeds silently or shows one message through the scripted
 * UI. The naming helpers are tested apart from that state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "Kovidesk/publish/PublishSettings.h"
#include "Kovidesk/publish/ReleaseFlow.h"
#include "TempFolder.h"
#include "fakes/ScriptedUi.h"

using namespace kovi;
using kovi::test::ScriptedUi;

namespace {
std::vector<std::string> NamesOf(const std::vector<CategoryItem>& items) {
  std::vector<std::string> names;
  for (const auto& item : items) names.push_back(item.name);
  return names;
}
// The position counts the initial item as 0, so real categories start at 1, as OnFirstLevelChanged
// expects. A name not in the list gives -1.
int IndexOf(const CReleaseSettings& settings, const std::string& name) {
  const auto& items = settings.FirstLevelItems();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].name == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

TEST(CatalogueTest, FirstLevelListsElevenCategoriesAfterTheInitialItem) {
  CReleaseSettings settings;
  const auto& first = settings.FirstLevelItems();
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(first[0].name, "请选择类别");
  EXPECT_EQ(first[1].name, "时尚潮流");
  EXPECT_EQ(first[1].id, "4028818e0fa2bc60010fa2bcb3b90001");
  EXPECT_EQ(first[6].name, "IT 数码");
  EXPECT_EQ(first[11].name, "地域风情");
  EXPECT_EQ(first[11].id, "4028818e0fa82a21010fa8d63b540013");
  // Before any first-level choice the second list holds just its own initial item.
  EXPECT_EQ(NamesOf(settings.SecondLevelItems()), (std::vector<std::string>{"请选择类别"}));
  EXPECT_EQ(settings.FirstLevelSelection(), 0);

  // Records: first level, then second level in table order; every id 32 lower-case hex
  // digits and unique; every second-level category under a first-level one.
  const auto& records = settings.Records();
  // The initial items belong to the lists alone and have no record here, hence 11 first-level
  // categories and not 12.
  ASSERT_EQ(records.size(), 11u + 35u);
  std::set<std::string> ids, parents;
  for (size_t i = 0; i < records.size(); ++i) {
    std::string id = records[i]->m_pszId;
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_TRUE(ids.insert(id).second) << id;
    // The first eleven records fill the set of parents that the later ones are looked up in, so
    // this loop relies on first-level records coming first.
    if (i < 11) {
      EXPECT_TRUE(records[i]->m_strParentId.empty());
      parents.insert(id);
    } else {
      EXPECT_EQ(parents.count(records[i]->m_strParentId), 1u) << records[i]->m_strName;
    }
  }
  // Index 11 is the first second-level record. It is the first child of 地域风情 in the table, and so
  // the last one in that category's list in the next test.
  EXPECT_EQ(records[11]->m_strName, "美食文化");
  EXPECT_EQ(records.back()->m_strName, "成功故事");
}

TEST(CatalogueTest, SecondLevelListsChildrenInReverseTableOrder) {
  CReleaseSettings settings;
  settings.OnFirstLevelChanged(IndexOf(settings, "地域风情"));
  EXPECT_EQ(NamesOf(settings.SecondLevelItems()),
            (std::vector<std::string>{"城市时尚", "都市旅游", "娱乐天地", "风景名胜", "美食文化"}));
  // After a change of category, selection 0 is a real category and no longer the initial item, as
  // the id below shows.
  EXPECT_EQ(settings.SecondLevelSelection(), 0);
  EXPECT_EQ(settings.SecondLevelItems()[0].id, "4028818e0fa82a21010fa8d73df10018");

  // A second change replaces the earlier children; none of the five from 地域风情 may remain.
  settings.OnFirstLevelChanged(IndexOf(settings, "时尚潮流"));
  EXPECT_EQ(NamesOf(settings.SecondLevelItems()),
            (std::vector<std::string>{"八卦", "娱乐", "时尚"}));
  settings.OnFirstLevelChanged(0);
  EXPECT_TRUE(settings.SecondLevelItems().empty());  // the initial item goes too
}

// A confirm that fails shows exactly one message, that of the first check to fail, so the order of
// the checks is part of what is tested.
TEST(ConfirmReleaseTest, EachCheckShowsItsMessageAndKeepsTheDialogOpen) {
  kovi::test::TempFolder temp;
  const std::string folder = temp.path().string();
  const char* kNoFileNameMessage = "请输入文件名";
  const char* kExtensionMessage = "后缀名必须为“.exe”";
  const char* kBadCharacterMessage = "文件名不能包含下列字符之一： \\ / : * ? \" <  > |";
  const char* kNoFolderMessage = "文件路径不存在，请选择正确正确的文件路径";
  const char* kNoCategoryMessage = "请选择分类！";
  struct Case {
    std::string fileName;
    bool chooseCategory;
    const char* message;  // nullptr: confirmed
  };
  // The my.mags case shows that order: no category is chosen, yet only the extension is reported,
  // because "mags/Spring" follows the last full stop. Likewise "Spring.EXE" fails as the
  // comparison minds the case.
  const Case cases[] = {
      {"", true, kNoFileNameMessage},
      {"Spring.EXE", true, kExtensionMessage},
      {"Spring.exe.bak", true, kExtensionMessage},
      {folder + "/my.mags/Spring", false,
       kExtensionMessage},            // text after the last full stop has "/"
      {"Spring", true, nullptr},      // no full stop: ".exe" comes later
      {".hidden", true, nullptr},     // its only full stop is the first character
      {"Spring.exe", true, nullptr},  // no folder: nothing to check
      {"Spr<ing.exe", true, kBadCharacterMessage},
      {"a\\b.exe", true, kBadCharacterMessage},
      {"what?.exe", true, kBadCharacterMessage},
      {"a|b.exe", true, kBadCharacterMessage},
      {"star*and\"quote.exe", true, nullptr},
      {folder + "/missing/Spring.exe", true, kNoFolderMessage},
      {folder + "/Spring.exe", false, kNoCategoryMessage},
      {folder + "/Spring.exe", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileName);
    // Fresh settings and UI for each case, so no category or message carries over from the one
    // before.
    CReleaseSettings settings;
    ScriptedUi ui;
    settings.m_strFileName = c.fileName;
    if (c.chooseCategory) {
      // The first level must be chosen before the second, since changing it refills the second
      // list and puts its selection back to 0.
      settings.OnFirstLevelChanged(IndexOf(settings, "两性健康"));
      settings.SelectSecondLevel(2);
    }
    bool confirmed = settings.OnConfirmRelease(ui);
    EXPECT_EQ(confirmed, c.message == nullptr);
    EXPECT_EQ(ui.messages,
              c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    if (confirmed) {
      EXPECT_EQ(settings.ChosenCategoryId(), "4028818e0fa7f6ae010fa827e60a0005");  // 性生活
    }
  }
  // Choosing a category and then the initial item again empties the second list.
  CReleaseSettings settings;
  ScriptedUi ui;
  settings.m_strFileName = "Spring";
  // Item 3 alone would do as a choice, because its first child is selected at once. Going back to
  // item 0 empties the list, and the confirm must then refuse even though the file name is good.
  settings.OnFirstLevelChanged(3);
  settings.OnFirstLevelChanged(0);
  EXPECT_FALSE(settings.OnConfirmRelease(ui));
  EXPECT_EQ(ui.messages, std::vector<std::string>{"请选择分类！"});
}

// An empty language is accepted and passed on empty; a wrong one stops the confirm instead of
// being dropped silently.
TEST(ConfirmReleaseTest, TheMagazinesLanguageIsATagOrLeftToTheGuess) {
  const char* kBadLanguage =
      "杂志的语言请写成语言代码，例如 en、zh-CN、pt-BR；留空则按杂志的文字判断";
  const std::pair<const char*, bool> cases[] = {
      {"", true},         {"en", true},     {"zh-CN", true},
      {"English", false}, {"en US", false}, {"zh-CN\"", false},
  };
  for (const auto& [language, confirmed] : cases) {
    SCOPED_TRACE(language);
    CReleaseSettings settings;
    ScriptedUi ui;
    settings.m_strFileName = "Spring";
    // No second-level choice is needed: entry 0 is already selected, so the language is all that
    // can fail here.
    settings.OnFirstLevelChanged(IndexOf(settings, "两性健康"));
    settings.m_strLanguage = language;
    EXPECT_EQ(settings.OnConfirmRelease(ui), confirmed);
    EXPECT_EQ(ui.messages,
              confirmed ? std::vector<std::string>{} : std::vector<std::string>{kBadLanguage});
    if (confirmed) EXPECT_EQ(settings.Result().language, language);
  }
}

TEST(ExeExtensionTest, ExeIsAppendedUnlessTheLastExtensionIsExactlyExe) {
  // Only a final ".exe" in lower case counts. "Spring.EXE" becomes "Spring.EXE.exe", and the full
  // stop in the folder "a.b" is not taken for an extension.
  const std::pair<const char*, const char*> cases[] = {
      {"Spring", "Spring.exe"},         {"Spring.exe", "Spring.exe"},
      {"Spring.EXE", "Spring.EXE.exe"}, {".exe", ".exe"},
      {"a.b/Spring", "a.b/Spring.exe"}, {"Spring.exe.txt", "Spring.exe.txt.exe"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(WithExeExtension(name), expected) << name;
}

namespace kovi {
namespace {

// The publish settings start with the project's name, which the confirm checks take as it is.
TEST(SuggestedReleaseNameTest, IsTheProjectsNameWithExe) {
  // Only the last extension is replaced, in either case: "v1.2.kvd" loses ".kvd" and keeps "v1.2".
  // A project without a path suggests nothing, rather than a bare ".exe".
  const std::pair<const char*, const char*> cases[] = {
      {"/home/a/Magazine/Spring.kvd", "Spring.exe"},
      {"/home/a/v1.2.kvd", "v1.2.exe"},
      {"/home/a/春天.KVD", "春天.exe"},
      {"", ""},
  };
  for (const auto& [project, name] : cases)
    EXPECT_EQ(SuggestedReleaseName(project), name) << project;
}

}  // namespace
}  // namespace kovi
