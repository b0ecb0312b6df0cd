// KoviRender as the worker runs it: a JPEG whose pixels show the movie, made when the movie says
// it is drawn or, failing that, after its grace time; nothing for a missing movie.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Kovithreads/MovieRenderer.h"
#include "TempFolder.h"

namespace kovi {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteFile;

// The channels are signed so that -1 can stand for an unreadable picture and differences can go
// below zero.
struct Rgb {
  int r, g, b;
};

// The pixel's offset is y rows of rowstride bytes plus x pixels of n_channels bytes. Rowstride can
// include padding, so width times channels would not do. x and y must lie inside the picture.
Rgb PixelAt(const fs::path& jpeg, int x, int y) {
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(jpeg.c_str(), nullptr);
  if (!picture) return {-1, -1, -1};
  const guchar* p = gdk_pixbuf_get_pixels(picture) + y * gdk_pixbuf_get_rowstride(picture) +
                    x * gdk_pixbuf_get_n_channels(picture);
  // Copied before the unref, because p points into the picture's own memory.
  Rgb rgb{p[0], p[1], p[2]};
  g_object_unref(picture);
  return rgb;
}

// JPEG is lossy, so each channel may be off by up to 23: an expected 32 accepts 9 to 55. PixelAt's
// -1 is 33 away from that 32 and fails.
bool Near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) < 24 && std::abs(a.g - b.g) < 24 && std::abs(a.b - b.b) < 24;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
  }
  bool Render(const fs::path& movie, const fs::path& out) {
    threads::CProgramMovieRenderer renderer((fs::path(KOVI_TEST_STAGE_DIR) / "KoviRender").string(),
                                            std::chrono::seconds(60));
    platform::CancelSignal cancel;
    return renderer.Render(movie.string(), out.string(), cancel);
  }
  TempFolder m_temp;
};

// The page stays white for 200 ms, so a picture taken too early matches neither colour. The blue
// box is 401 wide, so x = 100 falls on it and x = 700 on the red body.
TEST_F(RenderTest, PictureShowsTheMovieOnceItSaysItIsDrawn) {
  // Blue on the left half, red on the right; drawn only after a delay, then announced.
  WriteFile(m_temp.path() / "cover.swf",
            R"(<!DOCTYPE html><html><body style="margin:0;background:#fff">
<script>setTimeout(() => {
  document.body.style.background = "#d02020";
  const left = document.createElement("div");
  left.style.cssText = "position:absolute;left:0;top:0;width:401px;height:587px;background:#2040d0";
  document.body.appendChild(left);
  requestAnimationFrame(() => requestAnimationFrame(() => window.kovi.fscommand("koviDrawn", "")));
}, 200);</script></body></html>)");
  fs::path out = m_temp.path() / "Spring.jpg";
  ASSERT_TRUE(Render(m_temp.path() / "cover.swf", out));
  EXPECT_TRUE(Near(PixelAt(out, 100, 300), {32, 64, 208}));
  EXPECT_TRUE(Near(PixelAt(out, 700, 300), {208, 32, 32}));
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(out.c_str(), nullptr);
  ASSERT_TRUE(picture);
  EXPECT_EQ(gdk_pixbuf_get_width(picture), 802);
  EXPECT_EQ(gdk_pixbuf_get_height(picture), 587);
  g_object_unref(picture);
}

// The page never calls fscommand, so the picture cannot wait for the announcement. #20c040 is the
// {32, 192, 64} expected below.
TEST_F(RenderTest, SilentMovieIsPhotographedAfterItsGraceTime) {
  WriteFile(m_temp.path() / "quiet.html", R"(<body style="margin:0;background:#20c040"></body>)");
  fs::path out = m_temp.path() / "quiet.jpg";
  ASSERT_TRUE(Render(m_temp.path() / "quiet.html", out));
  EXPECT_TRUE(Near(PixelAt(out, 400, 300), {32, 192, 64}));
}

TEST_F(RenderTest, NoPictureWithoutAMovie) {
  fs::path out = m_temp.path() / "none.jpg";
  EXPECT_FALSE(Render(m_temp.path() / "missing.swf", out));
  EXPECT_FALSE(fs::exists(out));
  std::string usage =
      (fs::path(KOVI_TEST_STAGE_DIR) / "KoviRender").string() + " only-one-argument 2>/dev/null";
  // std::system returns a wait status, from which WEXITSTATUS takes the exit code.
  int status = std::system(usage.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace kovi
