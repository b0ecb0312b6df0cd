// The publish settings: the category catalogue and the checks made when the author confirms the
// publish dialog. The dialog window shows these lists and texts and forwards its events here.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Kovibase/KoviRecords.h"
#include "Kovidesk/base/ModalServices.h"
#include "language/TextMarker.h"

namespace kovi {

struct CategoryDefinition {
  const char* id;
  const char* name;
  const char* parentId;  // empty for a first-level category
};

// The catalogue in table order: the eleven first-level categories, then the second level.
const std::vector<CategoryDefinition>& FirstLevelCategories();
const std::vector<CategoryDefinition>& SecondLevelCategories();

// The initial item of both category lists.
inline constexpr const char* kChooseCategory = N_("请选择类别");

// Messages of the confirm checks.
inline constexpr const char* kNoFileNameMessage = N_("请输入文件名");
inline constexpr const char* kExtensionMessage = N_("后缀名必须为“.exe”");
inline constexpr const char* kBadCharacterMessage =
    N_("文件名不能包含下列字符之一： \\ / : * ? \" <  > |");
inline constexpr const char* kNoFolderMessage = N_("文件路径不存在，请选择正确正确的文件路径");
inline constexpr const char* kNoCategoryMessage = N_("请选择分类！");
inline constexpr const char* kBadLanguageMessage =
    N_("杂志的语言请写成语言代码，例如 en、zh-CN、pt-BR；留空则按杂志的文字判断");

// The file name the publish settings start with: the project's name with ".exe"; empty for a
// magazine that has no project file yet.
std::string SuggestedReleaseName(const std::string& projectPath);

// False when the text holds a character that cannot stand in a file name here: "\" (where "/"
// separates folders), "<", ">", "?" or "|".
bool IsValidFileName(std::string_view text);

// One item of a category list: its text and its category id (empty for the initial item).
struct CategoryItem {
  std::string name;
  std::string id;
};

// The state of the two pages of the publish dialog.
class CReleaseSettings {
 public:
  // Fills the catalogue, as the page does when it opens.
  CReleaseSettings();
  // The records go from the last to the first.
  ~CReleaseSettings();
  CReleaseSettings(const CReleaseSettings&) = delete;
  CReleaseSettings& operator=(const CReleaseSettings&) = delete;

  const std::vector<CategoryItem>& FirstLevelItems() const { return m_firstLevel; }
  const std::vector<CategoryItem>& SecondLevelItems() const { return m_secondLevel; }
  int FirstLevelSelection() const { return m_nFirstLevel; }
  int SecondLevelSelection() const { return m_nSecondLevel; }
  // The category records, first level then second level, in table order.
  const std::vector<std::unique_ptr<CKoviSort>>& Records() const { return m_records; }

  // A first-level choice: the second-level list is refilled with its children, listed from the
  // last record to the first, and its first item selected. Index 0 leaves the list empty.
  void OnFirstLevelChanged(int index);
  void SelectSecondLevel(int index);

  // Checks the entries, showing the first failed check's message through ui. True when the
  // dialog may close; ChosenCategoryId() then holds the second-level category.
  bool OnConfirmRelease(IModalServices& ui);
  const std::string& ChosenCategoryId() const { return m_strCategoryId; }
  // The confirmed settings, as the dialog hands them back.
  PublishSettings Result() const;

  std::string m_strFileName;
  std::string m_strIconPath;
  std::string m_strIntroduction;
  // The magazine's language tag; empty: guessed from its words.
  std::string m_strLanguage;

 private:
  std::vector<std::unique_ptr<CKoviSort>> m_records;
  std::vector<CategoryItem> m_firstLevel;
  std::vector<CategoryItem> m_secondLevel;
  int m_nFirstLevel = 0;
  int m_nSecondLevel = 0;
  std::string m_strCategoryId;
};

}  // namespace kovi
