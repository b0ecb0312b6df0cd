// The player on a magazine published by the maker, in the real web engine: its
// movie gets the description and a picture by the relative rule and a video by the absolute
// rule, Range gets 206, nothing else is reachable, FSCommands change nothing but "openUrl" of a
// web address, the focus moves once; the caption and the fixed size. The published magazine
// opens its window through its launcher. Damaged magazines open and serve nothing wrong. The
// magazine's own movie shows the cover, turns with the keyboard and follows a page button.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/wait.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "Kovidesk/pdf/PdfImporter.h"
#include "Kovirun/MagazineNotice.h"
#include "Kovirun/PlayerFrame.h"
#include "PlayerMovie.h"
#include "TempFolder.h"
#include "fakes/RecordingFrame.h"
#include "fakes/ScriptedUi.h"
#include "platform/ChildProcess.h"
#include "support/GuiSession.h"
#include "support/HostileMovie.h"
#include "support/PdfFixture.h"
#include "support/PublishTestSupport.h"
#include "support/TestMedia.h"

namespace kovi {
namespace {

namespace fs = std::filesystem;
using test::GuiSession;
using test::kReaderState;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// The movie reports every answer it got as one FSCommand "result".
constexpr const char* kProbeMovie = R"(<!DOCTYPE html><html><body><script>
async function probe(path, range) {
  try {
    const r = await fetch(path, range ? { headers: { Range: range } } : {});
    const body = await r.text();
    return r.status + ":" + body.length + ":" + (r.headers.get("Content-Type") || "");
  } catch (e) { return "error"; }
}
const abs = (location) => "@abs/" + encodeURIComponent(location);
(async function () {
  const results = [
    await probe("koviInfo.xml"), await probe("KOVIINFO.XML"),
    await probe("pictureLib/cover.jpg"), await probe("pictureLib%5Ccover.jpg"),
    await probe(abs("http://videos\\clip.flv")), await probe(abs("http://VIDEOS/clip.flv")),
    await probe(abs("http://videos\\clip.flv"), "bytes=2-5"),
    await probe("missing.jpg"), await probe("../../../etc/passwd"), await probe("%2Fetc%2Fpasswd"),
    await probe("./C:%5Cwindows%5Cwin.ini"),
  ];
  window.kovi.fscommand("quit", "");
  window.kovi.fscommand("fullscreen", "true");
  window.kovi.fscommand("openUrl", "file:///etc/passwd");
  window.kovi.fscommand("openUrl", "javascript:alert(1);");
  window.kovi.fscommand("openUrl", "https://example.com/spring");
  window.kovi.fscommand("result", results.join(" "));
})();
</script></body></html>)";

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KOVI_REQUIRE_DISPLAY();
    // The player's words are read in English: the desktop asks for it (LANGUAGE comes first), so
    // the web views this process makes speak English whatever the machine's locale.
    setenv("LANGUAGE", "en_US", 1);
  }
  void TearDown() override {
    if (m_frame) m_frame->Destroy();
    GuiSession::WaitUntil([] { return wxTopLevelWindows.IsEmpty(); }, 2000);
  }

  // A project with a cover picture and a video, published by the maker.
  fs::path Publish() {
    return Publish(
        "<kovi><coverPage letfBg=\"pictureLib\\cover.jpg\" rightBg=\"\" musicBg=\"\">"
        "<element elementType=\"video\"><commonAttribute name=\"videos\\clip.flv\"/></element>"
        "</coverPage></kovi>",
        [](const fs::path& library) {
          WriteFile(library / "pictureLib/cover.jpg", "cover picture");
          WriteFile(library / "videos/clip.flv", "FLV video bytes");
          return true;
        });
  }
  template <class Media>
  fs::path Publish(const std::string& description, Media media) {
    return test::PublishMagazine(m_temp.path(), description, media);
  }

  std::optional<std::string> AwaitResult() {
    std::optional<std::string> result;
    GuiSession::WaitUntil([&] { return result.has_value(); });
    return result;
  }
  // movie: a movie of the test's own; none plays the one the magazine carries.
  void Open(const fs::path& magazine, std::optional<std::string> movie) {
    m_frame = new CPlayerFrame(magazine.string(), movie);
    m_frame->SetAddressOpener([this](const std::string& address) { m_opened.push_back(address); });
    m_frame->Bind(EVT_KOVI_FSCOMMAND, [this](CFSCommandEvent& event) {
      if (event.Command() == "result" || event.Command() == "stayed") m_result = event.Argument();
      if (event.Command() == "tried") m_tried = event.Argument();
      event.Skip();  // and on to the player, which does nothing with it
    });
    m_frame->Show();
  }

  template <class Holds>
  bool AwaitMovie(const std::string& script, Holds holds, int milliseconds = 30000) {
    test::MovieProbe probe(m_frame->Flash()->WebView());
    bool held = probe.Await(script, holds, milliseconds);
    m_state = probe.State();
    return held;
  }

  TempFolder m_temp;
  std::string m_state;
  CPlayerFrame* m_frame = nullptr;
  std::optional<std::string> m_result;
  std::optional<std::string> m_tried;
  std::vector<std::string> m_opened;
};

// The magazine a reader gets: a cover with a picture and a title, a spread with a video, a Flash
// clip and a sound, and a back cover whose button leads back to the cover. Media made with ffmpeg.
constexpr const char* kReadersMagazine =
    R"(<kovi title="Spring"><coverPage letfBg="" rightBg="" musicBg="">)"
    R"(<element elementType="picture"><commonAttribute id="p1" name="pictureLib\cover.jpg" x="0" y="0" width="400" height="300"/></element>)"
    R"(<element elementType="text"><commonAttribute id="t1" name="" x="20" y="320" width="360" height="60"/><content>Harbour days</content></element>)"
    R"(</coverPage><pages><page letfBg="" rightBg="" musicBg="" title="Boats">)"
    R"(<element elementType="video"><commonAttribute id="v1" name="videos\clip.flv" x="20" y="20" width="320" height="240"/><videoAttrubute templateType="2" autoplay="1" loop="1"/></element>)"
    R"(</page><page letfBg="" rightBg="" musicBg="" title="Horns">)"
    R"(<element elementType="audio"><commonAttribute id="s1" name="audios\horn.mp3" x="20" y="20" width="48" height="48"/><audioAttribute showControl="1"/></element>)"
    R"(<element elementType="flash"><commonAttribute id="f1" name="flash\red.swf" x="100" y="100" width="120" height="90"/><flashAttribute loop="1"/></element>)"
    R"(</page></pages><backCover letfBg="" rightBg="" musicBg="">)"
    R"(<element elementType="button"><commonAttribute id="b1" name="" x="100" y="240" width="200" height="60"/><content>Back to the start</content><buttonAttribute action="gotoPage" page="coverPage"/></element>)"
    R"(</backCover></kovi>)";

// The smallest SWF clip: 400 x 300 pixels, a red background, one frame.
constexpr char kRedSwf[] =
    "\x46\x57\x53\x08\x1e\x00\x00\x00\x78\x00\x03\xe8\x00\x00\x0b\xb8\x00\x00\x19\x01\x00\x43\x02"
    "\xe0"
    "\x40\x30\x40\x00\x00\x00";

bool MakeReadersMedia(const fs::path& library) {
  WriteFile(library / "flash/red.swf", std::string_view(kRedSwf, sizeof kRedSwf - 1));
  auto ffmpeg = [](std::vector<std::string> args) {
    args.insert(args.begin(), {"ffmpeg", "-nostdin", "-loglevel", "error", "-y"});
    return test::RunQuietly(args);
  };
  return test::MakePicture(library / "pictureLib/cover.jpg", "navy") &&
         ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=15:duration=2", "-f", "lavfi",
                 "-i", "sine=frequency=440:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                 "-c:a", "aac", "-f", "flv", (library / "videos/clip.flv").string()}) &&
         test::MakeSound(library / "audios/horn.mp3");
}

TEST_F(PlayerTest, TheMagazinesMovieShowsTheCoverTurnsByKeyboardAndFollowsItsButton) {
  if (!test::RunQuietly({"ffmpeg", "-version"})) GTEST_SKIP() << "ffmpeg is not installed";
  Open(Publish(kReadersMagazine, MakeReadersMedia), std::nullopt);
  auto has = [](const std::string& part) {
    return [part](const std::string& state) { return state.find(part) != std::string::npos; };
  };

  // The cover alone, its picture drawn and its title in words; nothing stands in for a file.
  ASSERT_TRUE(AwaitMovie(kReaderState, has("drawn=yes"))) << m_state;
  EXPECT_NE(m_state.find("spread=0/3"), std::string::npos) << m_state;
  EXPECT_TRUE(AwaitMovie(kReaderState, has("pictures=1"))) << m_state;
  EXPECT_NE(m_state.find("missing=0"), std::string::npos) << m_state;
  EXPECT_NE(m_state.find("Harbour days"), std::string::npos) << m_state;
  // A click on the table beside the cover gives the movie the keyboard (a display without a
  // window manager activates no window by itself).
  wxUIActionSimulator input;
  auto click = [&](wxPoint inView) {
    wxPoint at = m_frame->Flash()->WebView()->ClientToScreen(inView);
    input.MouseMove(at);
    GuiSession::WaitUntil([&] { return wxGetMousePosition() == at; }, 2000);
    input.MouseClick();
  };
  click(wxPoint(60, 300));
  ASSERT_TRUE(AwaitMovie(kReaderState, has("keyboard=yes"))) << m_state;
  EXPECT_NE(m_state.find("spread=0/3"), std::string::npos)
      << "the click turned nothing: " << m_state;

  // The right arrow turns to the first spread: the video plays, the clip plays from the code the
  // magazine carries, the sound has its control.
  input.Char(WXK_RIGHT);
  ASSERT_TRUE(AwaitMovie(kReaderState, has("spread=1/3"))) << m_state;
  EXPECT_TRUE(AwaitMovie(kReaderState, has("video=playing"))) << m_state;
  EXPECT_TRUE(AwaitMovie(kReaderState, has("clip=400x300:0"), 60000)) << m_state;
  EXPECT_NE(m_state.find("sound=1"), std::string::npos) << m_state;
  EXPECT_NE(m_state.find("missing=0"), std::string::npos) << m_state;

  // End goes to the back cover, whose button leads back to the cover.
  input.Char(WXK_END);
  ASSERT_TRUE(AwaitMovie(kReaderState, [](const std::string& state) {
    return state.find("spread=2/3") != std::string::npos &&
           state.find("button=none") == std::string::npos;
  })) << m_state;
  size_t at = m_state.find("button=") + 7;
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(m_state.c_str() + at, "%d,%d", &x, &y), 2) << m_state;
  click(wxPoint(x, y));
  EXPECT_TRUE(AwaitMovie(kReaderState, has("spread=0/3"))) << m_state;
}

TEST_F(PlayerTest, AHostileMovieInAMagazineReachesNothingOutside) {
  test::KnockCounter server;
  Open(Publish(), test::HostileMovie(server.Port()));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_result.has_value(); }))
      << "the movie never reported";
  EXPECT_EQ(m_tried, test::kHostileMovieBlocked);
  EXPECT_EQ(*m_result, "kovi-player://magazine/");
  EXPECT_EQ(server.Knocks(), 0);
  EXPECT_EQ(wxTopLevelWindows.GetCount(), 1u);
}

TEST_F(PlayerTest, ServesThePublishedMagazineByBothRules) {
  fs::path magazine = Publish();
  ASSERT_TRUE(fs::exists(magazine));
  Open(magazine, kProbeMovie);
  EXPECT_EQ(m_frame->GetTitle(), "Spring");
  EXPECT_EQ(m_frame->GetSize(), wxSize(809, 618));
  EXPECT_EQ(m_frame->GetMinSize(), wxSize(809, 618));
  EXPECT_EQ(m_frame->GetMaxSize(), wxSize(809, 618));
  EXPECT_EQ(m_frame->Flash()->GetSize(), wxSize(802, 587));
  EXPECT_FALSE(m_frame->Layout().Variant().hasMaximise);
  EXPECT_FALSE(m_frame->GetIcons().IsEmpty()) << "the icon of the magazine's own resources";

  ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_result.has_value(); }))
      << "the movie never reported";
  std::string result = *m_result;
  std::string description = result.substr(0, result.find(' '));
  EXPECT_TRUE(description.starts_with("200:") && description.ends_with(":text/xml")) << result;
  EXPECT_EQ(result,
            description + " " + description +  // the same file whatever the case of its name
                " 200:13:image/jpeg 404:0:text/plain"
                " 200:15:video/x-flv 404:0:text/plain 206:4:video/x-flv"
                " 404:0:text/plain 404:0:text/plain 404:0:text/plain 404:0:text/plain");
  EXPECT_EQ(m_frame->FocusMoves(), 1);
  // The window's focus is on the engine's own view (inside wx's web view), the one that reads keys.
  auto* engine = static_cast<GtkWidget*>(m_frame->Flash()->WebView()->GetNativeBackend());
  auto* window = GTK_WINDOW(m_frame->GetHandle());
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return gtk_window_get_focus(window) == engine; }, 3000));
  // The movie's FSCommands ("quit", "fullscreen") changed nothing; of its three addresses only
  // the web one went to the browser.
  EXPECT_TRUE(m_frame->IsShown());
  EXPECT_EQ(m_frame->GetSize(), wxSize(809, 618));
  EXPECT_EQ(m_opened, std::vector<std::string>{"https://example.com/spring"});
}

// Pixels of the caption's text colour (or close to it, where the text is smoothed) in the part of
// the caption right of the program mark, on the screen.
int CaptionTextPixels(const CPlayerFrame& frame) {
  const SkinLayout& layout = frame.Layout();
  SkinRect title = layout.TitleRect(frame.GetSize().x);
  int left = layout.CaptionLeft().width;
  wxPoint origin = frame.GetScreenPosition();
  GdkPixbuf* caption =
      gdk_pixbuf_get_from_window(gdk_get_default_root_window(), origin.x + left, origin.y + title.y,
                                 title.x + title.width - left, title.height);
  if (!caption) return 0;
  int count = 0;
  const guchar* pixels = gdk_pixbuf_get_pixels(caption);
  int stride = gdk_pixbuf_get_rowstride(caption), channels = gdk_pixbuf_get_n_channels(caption);
  for (int y = 0; y < gdk_pixbuf_get_height(caption); ++y)
    for (int x = 0; x < gdk_pixbuf_get_width(caption); ++x) {
      const guchar* p = pixels + y * stride + x * channels;
      if (p[0] < 40 && std::abs(p[1] - 64) < 40 && std::abs(p[2] - 128) < 40) ++count;
    }
  g_object_unref(caption);
  return count;
}

TEST_F(PlayerTest, CaptionShowsTheMagazineName) {
  Open(Publish(), "<!DOCTYPE html><html><body></body></html>");
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->IsShownOnScreen(); }));
  EXPECT_EQ(m_frame->GetTitle(), "Spring");
  // "Spring" in the caption's text colour, once the frame has been painted.
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return CaptionTextPixels(*m_frame) >= 20; }, 5000))
      << CaptionTextPixels(*m_frame) << " pixels of the caption's text colour";
}

TEST_F(PlayerTest, APublishedMagazineOpensItsWindowThroughItsLauncher) {
  // The magazine as a reader starts it: the launcher loads the window part from its own
  // resources, and the window comes up under the magazine's name.
  fs::path magazine = Publish();
  platform::CancelSignal stop;
  platform::ProgramRun player;
  std::thread running([&] {
    player = platform::RunProgram({magazine.string()},
                                  {.timeLimit = std::chrono::seconds(60), .cancel = &stop});
  });
  platform::ProgramRun search =
      platform::RunProgram({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Spring$"},
                           {.timeLimit = std::chrono::seconds(30)});
  stop.Raise();
  running.join();
  EXPECT_TRUE(search.Succeeded()) << "no window named Spring: " << player.errors;
  EXPECT_EQ(player.outcome, platform::ProgramRun::Outcome::Cancelled)
      << "the player ended by itself: " << player.errors;
}

// A picture damaged in transit: the movie gets it as missing and shows its placeholder, and the
// player says once, in the window, that the magazine is damaged.
TEST_F(PlayerTest, ADamagedPictureShowsItsPlaceholderAndTheWindowSaysTheMagazineIsDamaged) {
  if (!test::RunQuietly({"ffmpeg", "-version"})) GTEST_SKIP() << "ffmpeg is not installed";
  fs::path magazine = Publish(
      R"(<kovi title="Spring"><coverPage letfBg="" rightBg="" musicBg="">)"
      R"(<element elementType="picture"><commonAttribute id="p1" name="pictureLib\cover.bmp" x="0" y="0" width="200" height="150"/></element>)"
      R"(<element elementType="picture"><commonAttribute id="p2" name="pictureLib\inside.jpg" x="0" y="160" width="200" height="150"/></element>)"
      R"(</coverPage></kovi>)",
      [](const fs::path& library) {
        return test::MakePicture(library / "pictureLib/cover.bmp", "navy") &&
               test::MakePicture(library / "pictureLib/inside.jpg", "olive");
      });
  // A bitmap: with a byte of its pixels flipped it would still draw, were it served.
  std::string bytes = ReadFile(magazine);
  test::FlipByteOf(bytes, "pictureLib/cover.bmp");
  WriteFile(magazine, bytes);
  Open(magazine, std::nullopt);

  ASSERT_TRUE(AwaitMovie(kReaderState, [](const std::string& state) {
    return state.find("missing=1") != std::string::npos &&
           state.find("pictures=1") != std::string::npos;
  })) << m_state;
  const std::string notices =
      R"([...document.querySelectorAll(".k-notice")].map((n) => n.textContent).join("|"))";
  ASSERT_TRUE(AwaitMovie(notices, [](const std::string& text) { return !text.empty(); }))
      << m_state;
  EXPECT_EQ(m_state, Tr(kDamagedFilesNotice));
  EXPECT_EQ(m_frame->Notice(), Tr(kDamagedFilesNotice));
  EXPECT_TRUE(m_frame->ToldDamaged());
}

// A magazine whose end is gone (its trailer zeroed, as a download preallocated and cut short):
// the movie finds no description, and the window says over it that the magazine is damaged.
TEST_F(PlayerTest, AMagazineCutShortSaysItIsDamagedOverTheMoviesOwnMessage) {
  std::string bytes = ReadFile(Publish());
  std::fill(bytes.end() - 300, bytes.end(), '\0');
  const fs::path cut = m_temp.path() / "Cut.exe";
  WriteFile(cut, bytes);
  Open(cut, std::nullopt);
  const std::string shown =
      R"([...document.querySelectorAll(".k-message-text, .k-notice")].map((n) => n.textContent).join("|"))";
  ASSERT_TRUE(AwaitMovie(shown, [](const std::string& text) {
    return text.find('|') != std::string::npos;
  })) << m_state;
  EXPECT_EQ(m_state.substr(m_state.find('|') + 1), Tr(kDamagedMagazineNotice)) << m_state;
  EXPECT_TRUE(m_frame->ToldDamaged());
}

TEST_F(PlayerTest, DamagedMagazinesOpenAndServeNothingWrong) {
  fs::path good = Publish();
  std::string bytes = ReadFile(good);
  struct Case {
    const char* label;
    std::string bytes;
  };
  std::string badTrailer = bytes;
  badTrailer.replace(badTrailer.size() - 100, 4, "\xff\xff\xff\x7f", 4);
  std::string outOfRange = bytes;
  // The first entry's data offset pointed past the end of the file.
  int32_t directory = 0;
  std::memcpy(&directory, bytes.data() + bytes.size() - 100, 4);
  outOfRange.replace(static_cast<size_t>(directory) + 4, 4, "\xff\xff\xff\x70", 4);
  std::string noNul = bytes;
  for (size_t i = 0; i < 256; ++i) noNul[static_cast<size_t>(directory) + 8 + i] = 'k';
  Case cases[] = {
      {"truncated", bytes.substr(0, bytes.size() - 150)},
      {"bad trailer", badTrailer},
      {"entry out of range", outOfRange},
      {"name without its zero", noNul},
      {"tiny", "MZ"},
  };
  for (const auto& c : cases) {
    fs::path damaged = m_temp.path() / (std::string("damaged ") + c.label + ".exe");
    WriteFile(damaged, c.bytes);
    m_result.reset();
    Open(damaged, kProbeMovie);
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_result.has_value(); })) << c.label;
    EXPECT_NE(m_result->find("404:0:text/plain 404:0:text/plain 404:0:text/plain 404:0:text/plain"),
              std::string::npos)
        << c.label << ": " << *m_result;
    EXPECT_EQ(m_result->find("error"), std::string::npos) << c.label << ": " << *m_result;
    // The window says at once that the magazine is damaged, before any file turned out so.
    EXPECT_TRUE(GuiSession::WaitUntil([&] { return m_frame->ToldDamaged(); })) << c.label;
    EXPECT_EQ(m_frame->Notice(), Tr(kDamagedMagazineNotice)) << c.label;
    m_frame->Destroy();
    m_frame = nullptr;
    GuiSession::WaitUntil([] { return wxTopLevelWindows.IsEmpty(); }, 2000);
  }
}

}  // namespace
}  // namespace kovi

namespace kovi {
namespace {

// What an imported PDF offers a reader: the cover's words, the hot spots by their labels, what a
// search for a word of the third page finds, and the contents' entries.
constexpr const char* kImportedState = R"((function () { try {
  const reader = window.koviReader;
  if (!reader || !document.documentElement.dataset.drawn) return "";
  const book = reader.bookForTests;
  const shells = book.visibleShells();
  const spots = shells.flatMap((s) => [...s.querySelectorAll(".k-button")]).map((b) => {
    const r = b.getBoundingClientRect();
    return b.getAttribute("aria-label") + "@" + Math.round(r.left + r.width / 2) + "," + Math.round(r.top + r.height / 2);
  });
  const open = (label) => {
    const toggle = document.querySelector(".k-tool[aria-label='" + label + "']");
    if (toggle.getAttribute("aria-expanded") !== "true") toggle.click();
  };
  open("Search the magazine");
  const field = document.querySelector(".k-search");
  // The word is written in escapes: the script travels as ASCII.
  if (field && field.value !== "\u6e14\u8239") {
    field.value = "\u6e14\u8239";
    field.dispatchEvent(new Event("input"));
  }
  const found = [...document.querySelectorAll(".k-panel-search .k-entry-page")].map((p) => p.textContent);
  open("Table of contents");
  const contents = [...document.querySelectorAll(".k-panel-contents .k-entry")].map((b) => b.textContent);
  return [
    "spread=" + book.spread + "/" + book.total,
    "pictures=" + shells.reduce((n, s) => n + [...s.querySelectorAll("img, canvas")].length, 0),
    "words=" + shells.map((s) => [...s.querySelectorAll(".k-text")].map((t) => t.textContent).join(" ")).join("|"),
    "spots=" + spots.join(";"),
    "found=" + found.join(";"),
    "contents=" + contents.join(";"),
  ].join(" ~ ");
  } catch (e) { return "error " + e; }
})())";

TEST_F(PlayerTest, AnImportedPdfReadsWithItsWordsLinksAndContents) {
  // The PDF imported as the maker's batch command does, then published by the maker.
  const fs::path pdf = m_temp.path() / "Harbour.pdf";
  ASSERT_TRUE(test::WriteFixture("harbour", pdf));
  const fs::path imported = m_temp.path() / "imported/";
  fs::create_directories(imported / "pictureLib");
  test::ScriptedUi quiet;
  const fs::path description = imported / "koviInfo.xml";
  PdfImportResult result =
      ImportPdf(pdf.string(), {}, "", imported.string(), description.string(), quiet);
  ASSERT_EQ(result.status, PdfImportStatus::Done) << result.message;
  std::ifstream written(description, std::ios::binary);
  Open(Publish(std::string(std::istreambuf_iterator<char>(written), {}),
               [&](const fs::path& library) {
                 for (const auto& file : fs::directory_iterator(imported / "pictureLib"))
                   fs::copy_file(file.path(), library / "pictureLib" / file.path().filename());
                 return true;
               }),
       std::nullopt);

  auto has = [](const std::string& part) {
    return [part](const std::string& state) { return state.find(part) != std::string::npos; };
  };
  ASSERT_TRUE(AwaitMovie(kReaderState, has("drawn=yes"))) << m_state;
  ASSERT_TRUE(AwaitMovie(kImportedState, has("found=Page 2"))) << m_state;
  EXPECT_NE(m_state.find("spread=0/3"), std::string::npos) << m_state;
  EXPECT_NE(m_state.find("pictures=1"), std::string::npos) << m_state;
  EXPECT_NE(m_state.find("Harbour 港口故事"), std::string::npos) << m_state;
  EXPECT_NE(m_state.find("Open https://example.org/harbour@"), std::string::npos) << m_state;
  // The cover is named in the reader's language.
  EXPECT_NE(m_state.find("contents=Harbour coverCover;Boats at sea2"), std::string::npos)
      << m_state;

  // The link to the third PDF page (the maker's page 2) turns to the spread that holds it.
  size_t at = m_state.find("Go to page 2@");
  ASSERT_NE(at, std::string::npos) << m_state;
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(m_state.c_str() + at + 13, "%d,%d", &x, &y), 2) << m_state;
  // The panels opened by the probe are closed first: they cover the pages.
  m_frame->Flash()->WebView()->RunScriptAsync(
      "window.koviReader.bookForTests && "
      "document.querySelector('.k-tool[aria-expanded=\"true\"]')?.click()");
  wxUIActionSimulator input;
  wxPoint target = m_frame->Flash()->WebView()->ClientToScreen(wxPoint(x, y));
  input.MouseMove(target);
  GuiSession::WaitUntil([&] { return wxGetMousePosition() == target; }, 2000);
  input.MouseClick();
  EXPECT_TRUE(AwaitMovie(kReaderState, has("spread=1/3"))) << m_state;
  EXPECT_NE(m_state.find("Boats"), std::string::npos) << m_state;
}

}  // namespace
}  // namespace kovi
