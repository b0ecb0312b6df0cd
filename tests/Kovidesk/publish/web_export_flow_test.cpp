// 文件 → 导出网页版… in the maker: the new folder's name, the editing movie's description, the
// export as long work with its progress, and what the author is told.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/publish/ReleaseFlow.h"
#include "Kovidesk/shell/CommandDispatcher.h"
#include "fakes/MakerFixture.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;

namespace {

const char* kDescription =
    "<magazine title=\"Spring\"><coverPage letfBg=\"pictureLib\\cover.jpg\" rightBg=\"\" "
    "musicBg=\"\"/>"
    "<pages><page letfBg=\"pictureLib\\gone.jpg\"/></pages></magazine>";

class WebExportFlowTest : public MakerFixture {
 protected:
  WebExportFlowTest() {
    const fs::path web = paths.InstalledResourcesFolder() + "web";
    fs::create_directories(web);
    WriteFile(web / "index.html", "<title>{{TITLE}}</title>{{PAGES}}");
    WriteFile(web / "cover.js", "cover");
    WriteFile(web / "player.js", "player");
    WriteFile(web / "player.css", "style");
    WriteFile(web / "flv.js", "flv");
    WriteFile(web / "sw.js", "worker");
    WriteFile(Resources() / "pictureLib/cover.jpg", "cover picture");
  }
  // The command with this answer to the folder dialog, then the movie's description.
  void Export(const std::optional<std::string>& folder) {
    ui.fileToSave.push_back(folder);
    core.OnCommand(cmd::kExportWeb);
    if (folder) core.Commands().OnFSCommand("onExportWeb", kDescription);
  }
};

TEST_F(WebExportFlowTest, WritesTheSiteFromTheMoviesDescriptionWithCopiesOfTheLibraryFiles) {
  const fs::path site = temp.path() / "Spring web";
  Export(site.string());
  EXPECT_EQ(Sent(var::kPriviewType), std::vector<std::string>{"exportWeb"});
  ASSERT_TRUE(fs::exists(site / "index.html"));
  EXPECT_EQ(ReadFile(site / "index.html").substr(0, 21), "<title>Spring</title>");
  EXPECT_EQ(ReadFile(site / "pictureLib/cover.jpg"), "cover picture");
  // The author's library file is not shared with the site: editing one never changes the other.
  struct stat info {};
  ASSERT_EQ(stat((site / "pictureLib/cover.jpg").c_str(), &info), 0);
  EXPECT_EQ(info.st_nlink, 1u);
  EXPECT_FALSE(fs::exists(paths.StagingFolder()));
  EXPECT_EQ(ui.progressTexts, std::vector<std::string>{kExportingWebText});
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find(site.string()), std::string::npos) << ui.messages[0];
  EXPECT_NE(ui.messages[0].find("pictureLib\\gone.jpg"), std::string::npos) << ui.messages[0];
}

// The language the author gives in the publish settings is the one the site says, on its page
// and in the description its player reads (which goes by the description's own first).
TEST_F(WebExportFlowTest, TheLanguageOfThePublishSettingsIsTheSites) {
  WriteFile(fs::path(paths.InstalledResourcesFolder()) / "web/index.html",
            "<html lang=\"{{LANG}}\">");
  ui.publishSettings.push_back(PublishSettings{"", "", "", "", "fr"});
  core.OnCommand(cmd::kPublish);
  const fs::path site = temp.path() / "French web";
  Export(site.string());
  EXPECT_EQ(ReadFile(site / "index.html"), "<html lang=\"fr\">");
  EXPECT_NE(ReadFile(site / "koviInfo.xml").find("lang=\"fr\""), std::string::npos);
  EXPECT_NE(ReadFile(site / "koviInfo.js").find("lang=\\\"fr\\\""), std::string::npos);
}

TEST_F(WebExportFlowTest, ACancelledDialogAsksNothingAndAUsedFolderIsRefusedUntouched) {
  Export(std::nullopt);
  EXPECT_TRUE(Sent(var::kPriviewType).empty());
  EXPECT_TRUE(ui.messages.empty());

  const fs::path used = temp.path() / "used";
  WriteFile(used / "notes.txt", "the author's");
  Export(used.string());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find("新的或空的文件夹"), std::string::npos) << ui.messages[0];
  EXPECT_EQ(ReadFile(used / "notes.txt"), "the author's");
  EXPECT_EQ(std::distance(fs::directory_iterator(used), fs::directory_iterator()), 1);
}

TEST_F(WebExportFlowTest, ACancelLeavesNoFolder) {
  const fs::path site = temp.path() / "cancelled";
  ui.cancelAfterReports = 0;
  Export(site.string());
  EXPECT_FALSE(fs::exists(site));
  EXPECT_TRUE(ui.messages.empty());
  for (const auto& entry : fs::directory_iterator(temp.path()))
    EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

// The folder dialog starts beside the project that was saved, with the project's name; a
// magazine never saved starts in the magazine folder with no name.
TEST_F(WebExportFlowTest, TheFolderDialogStartsBesideTheProjectWithItsName) {
  Export(std::nullopt);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].initialFolder, paths.MagazineFolder());
  EXPECT_EQ(ui.fileDialogs[0].initialName, "");

  const fs::path projects = temp.path() / "projects";
  fs::create_directories(projects);
  ui.fileToSave.push_back((projects / "Spring.kvd").string());
  core.OnCommand(cmd::kSave);
  core.Commands().OnFSCommand("onSaveKovi", kDescription);
  ASSERT_TRUE(ui.messages.empty()) << ui.messages[0];
  Export(std::nullopt);
  ASSERT_EQ(ui.fileDialogs.size(), 3u);
  EXPECT_EQ(ui.fileDialogs[2].initialFolder, projects.string() + "/");
  EXPECT_EQ(ui.fileDialogs[2].initialName, "Spring");
}

}  // namespace
