/*
 * Holds the category catalogue and the state behind the publish dialog. The constructor turns both
 * tables into records, a first-level choice filters those records into the second list, and
 * OnConfirmRelease checks the entries and fixes the category id. Result is meant to be read after
 * a successful confirm, since the category id is empty until then.
 */
#include "Kovidesk/publish/PublishSettings.h"

#include <sys/stat.h>

#include <filesystem>

#include "Kovidesk/publish/MagazineLanguage.h"
#include "language/TextMarker.h"

namespace kovi {

namespace {
// These ids tie the two tables together: a second-level row names its parent by the same constant,
// and OnFirstLevelChanged matches on it.
constexpr const char* kFashion = "4028818e0fa2bc60010fa2bcb3b90001";
constexpr const char* kCarsTravel = "4028818e0fa2bc60010fa2bd6cf30002";
constexpr const char* kCulture = "4028818e0fa2bc60010fa2bd919b0003";
constexpr const char* kGames = "4028818e0fa2bc60010fa2bdac030004";
constexpr const char* kFilm = "4028818e0fa2bc60010fa2bdd06e0005";
constexpr const char* kDigital = "4028818e0fa2bc60010fa2bde4890006";
constexpr const char* kSports = "4028818e0fa2bc60010fa2bdfd060007";
constexpr const char* kIndustry = "4028818e0fa2bc60010fa2be11a40008";
constexpr const char* kHealth = "4028818e0fa2bc60010fa2be26560009";
constexpr const char* kFinance = "4028818e0fa2bc60010fa2be389a000a";
constexpr const char* kRegions = "4028818e0fa82a21010fa8d63b540013";

// stat follows symbolic links, so a link to a folder counts as a folder.
bool FolderExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

const std::vector<CategoryDefinition>& FirstLevelCategories() {
  static const std::vector<CategoryDefinition> table = {
      {kFashion, N_("时尚潮流"), ""}, {kCarsTravel, N_("汽车旅游"), ""},
      {kCulture, N_("文化教育"), ""}, {kGames, N_("游戏动漫"), ""},
      {kFilm, N_("影音娱乐"), ""},    {kDigital, N_("IT 数码"), ""},
      {kSports, N_("运动休闲"), ""},  {kIndustry, N_("行业企业"), ""},
      {kHealth, N_("两性健康"), ""},  {kFinance, N_("时事财经"), ""},
      {kRegions, N_("地域风情"), ""},
  };
  return table;
}

// Row order matters among rows of one parent: they are listed in reverse, so a parent's last row
// becomes the preselected item.
const std::vector<CategoryDefinition>& SecondLevelCategories() {
  static const std::vector<CategoryDefinition> table = {
      {"4028818e0fa82a21010fa8d672d60014", N_("美食文化"), kRegions},
      {"4028818e0fa82a21010fa8d6ac580015", N_("风景名胜"), kRegions},
      {"4028818e0fa82a21010fa8d6d9b80016", N_("娱乐天地"), kRegions},
      {"4028818e0fa82a21010fa8d705a70017", N_("都市旅游"), kRegions},
      {"4028818e0fa82a21010fa8d73df10018", N_("城市时尚"), kRegions},
      {"4028818e0fa4eb2d010fa4f0f82a0002", N_("时尚"), kFashion},
      {"4028818e0fa4eb2d010fa4ef21e10001", N_("娱乐"), kFashion},
      {"4028818e0fa7f6ae010fa8270f460001", N_("八卦"), kFashion},
      {"4028818e0fa7f6ae010fa82741770002", N_("男人"), kHealth},
      {"4028818e0fa7f6ae010fa827c1260004", N_("女人"), kHealth},
      {"4028818e0fa7f6ae010fa827e60a0005", N_("性生活"), kHealth},
      {"4028818e0fa7f6ae010fa8280e720006", N_("性健康"), kHealth},
      {"4028818e0fa7f6ae010fa82834140007", N_("情感生活"), kHealth},
      {"4028818e0fa7f6ae010fa828c32d0008", N_("时事政治"), kFinance},
      {"4028818e0fa7f6ae010fa828f0010009", N_("社会百态"), kFinance},
      {"4028818e0fa7f6ae010fa82925ad000a", N_("金融股市"), kFinance},
      {"4028818e0fa7f6ae010fa8294b8b000b", N_("财经"), kFinance},
      {"4028818e0fa82a21010fa8a131860001", N_("汽车"), kCarsTravel},
      {"4028818e0fa82a21010fa8a14e510002", N_("旅游"), kCarsTravel},
      {"4028818e0fa82a21010fa8a1d1d50003", N_("教育"), kCulture},
      {"4028818e0fa82a21010fa8a1f5280004", N_("学习"), kCulture},
      {"4028818e0fa82a21010fa8a214c40005", N_("青春期"), kCulture},
      {"4028818e0fa82a21010fa8a2356e0006", N_("网络游戏"), kGames},
      {"4028818e0fa82a21010fa8a250250007", N_("单机游戏"), kGames},
      {"4028818e0fa82a21010fa8a275630008", N_("动漫时代"), kGames},
      {"4028818e0fa82a21010fa8a2a2060009", N_("影视名星"), kFilm},
      {"4028818e0fa82a21010fa8a2d58b000a", N_("影视评论"), kFilm},
      {"4028818e0fa82a21010fa8a3625e000b", N_("数码产品"), kDigital},
      {"4028818e0fa82a21010fa8e357d60019", N_("市场风云"), kDigital},
      {"4028818e0fa82a21010fa8a49e5f000d", N_("体育名星"), kSports},
      {"4028818e0fa82a21010fa8a5c6bc0011", N_("体育杂谈"), kSports},
      {"4028818e0fa82a21010fa8a5e90a0012", N_("体育生活"), kSports},
      {"4028818e0fa82a21010fa8a570fc000f", N_("企业风向标"), kIndustry},
      {"4028818e0fa82a21010fa8a4d157000e", N_("企业管理"), kIndustry},
      {"4028818e0fa82a21010fa8a58fe40010", N_("成功故事"), kIndustry},
  };
  return table;
}

// Only the last extension is dropped: "/home/a/spring.v2.kovi" gives "spring.v2.exe".
std::string SuggestedReleaseName(const std::string& projectPath) {
  const std::string name = std::filesystem::path(projectPath).stem().string();
  return name.empty() ? std::string() : name + ".exe";
}

// "/" passes because the name may carry a folder, which OnConfirmRelease splits off and checks
// separately.
bool IsValidFileName(std::string_view text) {
  return text.find_first_of("\\<>?|") == std::string_view::npos;
}

CReleaseSettings::CReleaseSettings() {
  m_firstLevel.push_back({kChooseCategory, ""});
  m_secondLevel.push_back({kChooseCategory, ""});
  auto add = [&](const CategoryDefinition& category) {
    auto record = std::make_unique<CKoviSort>();
    record->m_strName = category.name;
    record->SetId(category.id);
    record->m_strParentId = category.parentId;
    m_records.push_back(std::move(record));
  };
  // The initial item already holds index 0, so catalogue row i becomes list item i + 1.
  // Second-level rows become records only and reach a list once their parent is chosen.
  for (const auto& category : FirstLevelCategories()) {
    m_firstLevel.push_back({category.name, category.id});
    add(category);
  }
  for (const auto& category : SecondLevelCategories()) add(category);
}

// Popping from the back fixes the order of destruction, which the vector's own destructor does not
// promise.
CReleaseSettings::~CReleaseSettings() {
  while (!m_records.empty()) m_records.pop_back();
}

void CReleaseSettings::OnFirstLevelChanged(int index) {
  m_secondLevel.clear();
  m_nSecondLevel = 0;
  // An index out of range counts as the initial item, which OnConfirmRelease refuses as no choice.
  if (index < 0 || index >= static_cast<int>(m_firstLevel.size())) index = 0;
  m_nFirstLevel = index;
  if (index == 0) return;
  // The reference stays valid through the loop because only m_secondLevel grows there.
  const std::string& parent = m_firstLevel[static_cast<size_t>(index)].id;
  // Walking backwards reverses the table: choosing kFashion, whose rows are 时尚, 娱乐, 八卦, lists 八卦
  // first.
  for (auto record = m_records.rbegin(); record != m_records.rend(); ++record)
    if ((*record)->m_strParentId == parent)
      m_secondLevel.push_back({(*record)->m_strName, (*record)->m_pszId});
}

// Unlike a first-level choice, an index out of range is ignored and the earlier selection stays.
void CReleaseSettings::SelectSecondLevel(int index) {
  if (index >= 0 && index < static_cast<int>(m_secondLevel.size())) m_nSecondLevel = index;
}

// The checks run in a fixed order and stop at the first failure, so the author sees one message at
// a time. A refusal leaves m_strCategoryId as it was.
bool CReleaseSettings::OnConfirmRelease(IModalServices& ui) {
  const std::string& name = m_strFileName;
  auto refuse = [&](const char* message) {
    ui.ShowMessage(message);
    return false;
  };
  if (name.empty()) return refuse(kNoFileNameMessage);
  // A name without a dot passes, since WithExeExtension adds the ending later: "mag" is accepted
  // and "mag.zip" refused. The search starts at 1, so a leading dot alone does not count as an
  // extension.
  size_t lastDot = name.rfind('.');
  if (name.find('.', 1) != std::string::npos && name.substr(lastDot + 1) != "exe")
    return refuse(kExtensionMessage);
  if (!IsValidFileName(name)) return refuse(kBadCharacterMessage);
  // "/home/a/mag.exe" has "/home/a" checked. A bare "mag.exe" has no folder to check; the release
  // puts it in the default magazine folder, which it creates itself.
  size_t slash = name.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash);
  if (!folder.empty() && !FolderExists(folder)) return refuse(kNoFolderMessage);
  if (m_nFirstLevel == 0) return refuse(kNoCategoryMessage);
  // An empty language is allowed and means it is guessed from the magazine's words.
  if (!m_strLanguage.empty() && !IsLanguageTag(m_strLanguage)) return refuse(kBadLanguageMessage);
  // If the author never touched the second list, its first item counts as the choice: kFashion
  // alone yields the id of 八卦.
  m_strCategoryId =
      m_secondLevel.empty() ? std::string() : m_secondLevel[static_cast<size_t>(m_nSecondLevel)].id;
  return true;
}

PublishSettings CReleaseSettings::Result() const {
  // The values are matched by position, so their order has to follow that of PublishSettings.
  return {m_strFileName, m_strIconPath, m_strCategoryId, m_strIntroduction, m_strLanguage};
}

}  // namespace kovi
