#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/publish/Preview.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "TempFolder.h"
#include "fakes/RecordingFrame.h"
#include "fakes/RecordingMovie.h"
#include "fakes/ScriptedUi.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;

namespace {

// A maker whose base folder has blanks in its name, with a preview program that notes each
// start (its arguments, one a line) in its own file.
class PreviewTest : public ::testing::Test {
protected:
  PreviewTest()
      : base((temp.path() / "Maker Base").string() + "/"), paths(base), core(paths, ui, frame) {
    fs::create_directories(paths.ResourcesFolder());
    WriteFile(paths.PreviewProgram(),
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/started-$$\"\n");
    fs::permissions(paths.PreviewProgram(), fs::perms::owner_all);
    core.AttachEditFlash(&movie);
  }
  // The argument lists of the starts so far (sorted), once count of them have been noted.
  std::vector<std::string> Starts(size_t count) {
    std::vector<std::string> starts;
    for (int i = 0; i < 500; ++i) {
      starts.clear();
      for (const auto& entry : fs::directory_iterator(base))
        if (entry.path().filename().string().starts_with("started-")) starts.push_back(ReadFile(entry.path()));
      if (starts.size() >= count && std::count(starts.begin(), starts.end(), "") == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::sort(starts.begin(), starts.end());
    return starts;
  }

  TempFolder temp;
  std::string base;
  AppPaths paths;
  ScriptedUi ui;
  RecordingFrame frame;
  RecordingMovie movie;
  CMainFrameCore core;
};

}  // namespace

TEST_F(PreviewTest, EachPreviewWritesTheDescriptionAndStartsAProgramWithTheMoviePath) {
  core.Preview().OnPriviewCurrentPage("<page one/>");
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<page one/>");
  core.Preview().OnPriviewCurrentPage("<page two/>");
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<page two/>");
  std::string page = paths.ResourcesFolder() + "KoviPagePlayer.swf\n";
  EXPECT_EQ(Starts(2), (std::vector<std::string>{page, page}));

  core.Preview().OnPriviewAll("<all/>");
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<all/>");
  EXPECT_EQ(Starts(3), (std::vector<std::string>{page, page, paths.ResourcesFolder() + "KoviPlayer.swf\n"}));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PreviewTest, PreviewCommandsAskTheMovieForTheDescription) {
  core.Preview().OnPreviewPageCommand();
  core.Preview().OnPreviewAllCommand();
  std::vector<std::pair<std::string, std::string>> expected = {
      {var::kPriviewType, "currentPage"}, {var::kPriviewType, "priviewAll"}};
  EXPECT_EQ(movie.variables, expected);
}

TEST_F(PreviewTest, CoverPictureNeedsTheCoverMovie) {
  EXPECT_FALSE(core.Preview().RenderCoverPicture("<cover/>"));
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<cover/>");
  WriteFile(paths.CoverPlayerMovie(), "<html>cover</html>");
  EXPECT_TRUE(core.Preview().RenderCoverPicture("<cover again/>"));
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<cover again/>");
}

TEST_F(PreviewTest, MissingPreviewProgramShowsNothing) {
  fs::remove(paths.PreviewProgram());
  core.Preview().OnPriviewAll("<all/>");
  EXPECT_EQ(ReadFile(paths.KoviInfoFile()), "<all/>");
  EXPECT_TRUE(ui.messages.empty());
}
