// A release from the maker's logic with the real picture helper: the cover movie, reading the
// description the maker wrote, is rendered beside the magazine and the hand-off follows.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/shell/CommandDispatcher.h"
#include "TestSupport.h"
#include "fakes/MakerFixture.h"

namespace kovi {
namespace {

namespace fs = std::filesystem;
using test::WriteFile;

const char* kDescription =
    "<kovi><coverPage letfBg=\"pictureLib\\cover.jpg\" rightBg=\"\" musicBg=\"\"></coverPage>"
    "<pages/><backCover letfBg=\"\" rightBg=\"\" musicBg=\"\"/></kovi>";

// Paints the page green when the description it reads names the cover picture, red otherwise.
const char* kCoverMovie = R"(<!DOCTYPE html><html><body style="margin:0">
<script>
fetch("koviInfo.xml").then(r => r.text()).then(text => {
  document.body.style.background = text.includes("pictureLib\\cover.jpg") ? "#20c040" : "#d02020";
  requestAnimationFrame(() => requestAnimationFrame(() => window.kovi.fscommand("koviDrawn", "")));
});
</script></body></html>)";

class CoverPictureTest : public test::MakerFixture {};

TEST_F(CoverPictureTest, ReleaseRendersTheCoverBesideTheMagazineAndHandsItOn) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  test::ScopedEnv settings("KOVI_SYSTEM_SETTINGS", (temp.path() / "no-settings").string());
  WriteFile(Resources() / "pictureLib/cover.jpg", "cover bytes");
  fs::copy_file(fs::path(KOVI_TEST_STAGE_DIR) / "KoviRender", paths.BaseFolder() + "KoviRender");
  WriteFile(paths.CoverPlayerMovie(), kCoverMovie);
  InstallPlayerStub();
  DrawCoversWithTheBaseFoldersRenderer(std::chrono::seconds(60));
  ui.publishSettings.push_back(
      PublishSettings{"Spring", "", "0123456789ABCDEF0123456789ABCDEF", "hello"});

  core.OnCommand(cmd::kPublish);
  core.Commands().OnFSCommand("onReleaseKovi", kDescription);
  core.Commands().OnFSCommand("onGetCoverPage", kDescription);
  auto reply = replies.Next(std::chrono::seconds(90));
  ASSERT_TRUE(reply.has_value());
  core.Jobs().OnWorkerReply(reply->message, reply->jobId);

  std::string cover = paths.MagazineFolder() + "Spring.jpg";
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(cover.c_str(), nullptr);
  ASSERT_TRUE(picture) << "no cover picture at " << cover;
  const guchar* p = gdk_pixbuf_get_pixels(picture) + 300 * gdk_pixbuf_get_rowstride(picture) +
                    400 * gdk_pixbuf_get_n_channels(picture);
  EXPECT_LT(p[0], 80);
  EXPECT_GT(p[1], 150);  // green: the movie read the description the release wrote
  EXPECT_LT(p[2], 100);
  g_object_unref(picture);
  EXPECT_EQ(core.Project().m_strCoverPicturePath, cover);
  // The hand-off ran: with no client installed the author is offered the web site instead.
  EXPECT_EQ(ui.questions, std::vector<std::string>{"未安装客户端，是否通过网页上传？"});
}

}  // namespace
}  // namespace kovi
