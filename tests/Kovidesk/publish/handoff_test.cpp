#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Kovidesk/publish/ClientHandOff.h"
#include "Kovidesk/publish/Preview.h"
#include "TestSupport.h"
#include "fakes/MakerFixture.h"
#include "platform/KeyValueStore.h"
#include "platform/Processes.h"
#include "platform/WindowRegistry.h"

namespace fs = std::filesystem;
using namespace kovi;
using namespace kovi::test;

namespace {

const char* kExpectedCommand =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?><command><name>uploadkovi</name><params>"
    "<param name=\"bookid\" value=\"-1\"/>"
    "<param name=\"kovipath\" value=\"/mags/Tom &amp; Jerry&apos;s &quot;best&quot; "
    "&lt;1&gt;.exe\"/>"
    "<param name=\"kovigiflocalpath\" value=\"/mags/cover.jpg\"/>"
    "<param name=\"sortid\" value=\"4028818e0fa82a21010fa8a131860001\"/>"
    "<param name=\"savetime\" value=\"\"/>"
    "<param name=\"introduce\" value=\"春季 &lt;特刊&gt; &amp; more\"/></params></command>";

// A maker with its own window registry, settings store and PATH, and a client program (the
// fake) that can be installed or started.
class HandOffTest : public MakerFixture {
 protected:
  HandOffTest()
      : runtime(temp.path() / "run"),
        settings(temp.path() / "settings"),
        clientFolder(temp.path() / "client dir"),
        runtimeEnv("XDG_RUNTIME_DIR", runtime.string()),
        settingsEnv(platform::kSystemSettingsVariable, settings.string()),
        pathEnv("PATH", (temp.path() / "bin").string() + ":" + std::getenv("PATH")) {
    fs::create_directories(runtime);
    fs::create_directories(clientFolder);
    fs::create_directories(temp.path() / "bin");
    fs::copy_file(KOVI_FAKE_CLIENT, clientFolder / "Kovi.exe");
    // The browser: adds the address it is given to its list, one line per start.
    WriteFile(temp.path() / "bin/xdg-open",
              "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
    fs::permissions(temp.path() / "bin/xdg-open", fs::perms::owner_all);

    CKoviProject& project = core.Project();
    project.m_strPath = "/mags/Tom & Jerry's \"best\" <1>.exe";
    project.m_strCoverPicturePath = "/mags/cover.jpg";
    project.m_strCategoryId = "4028818e0fa82a21010fa8a131860001";
    project.m_strIntroduction = "春季 <特刊> & more";
  }
  ~HandOffTest() override {
    if (client > 0) kill(client, SIGKILL);
  }

  void Install() {
    WriteFile(settings / "Zentaro/KoviUpdate/Kovi.ini", "AppDir=" + clientFolder.string() + "/\n");
  }
  void StartClient() {
    client = platform::LaunchDetached((clientFolder / "Kovi.exe").string(), {"Kovi.exe"});
    ASSERT_GT(client, 0);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(clientFolder / "ready"); }));
    fs::remove(clientFolder / "launch.txt");
  }
  std::string Received() { return ReadFile(clientFolder / "messages.txt"); }
  // The addresses the browser was started with, each once it has been noted whole.
  std::vector<std::string> Opened() {
    std::vector<std::string> lines;
    const std::string text = ReadFile(temp.path() / "bin/opened");
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(text.substr(at, end - at));
    return lines;
  }

  fs::path runtime, settings, clientFolder;
  ScopedEnv runtimeEnv, settingsEnv, pathEnv;
  pid_t client = -1;
};

}  // namespace

TEST(EscapeXmlTest, FiveBytesBecomeEntitiesEverythingElseStays) {
  EXPECT_EQ(EscapeXml("a\"b&c'd<e>f"), "a&quot;b&amp;c&apos;d&lt;e&gt;f");
  EXPECT_EQ(EscapeXml(""), "");
  EXPECT_EQ(EscapeXml("春季 \\ 特刊"), "春季 \\ 特刊");
  EXPECT_EQ(ClientCommandLine("<a b=\"1\" />"), "/<a[CDATA!]b=\"1\"[CDATA!]/>");
}

TEST_F(HandOffTest, RunningClientReceivesTheCommandInItsWindow) {
  StartClient();
  core.Project().m_nBookId = 7;
  core.HandOff().HandOffToClient(CClientHandOff::kUpload);
  // The send is synchronous: the client has handled the message when the hand-off returns.
  std::string expected = std::string(kExpectedCommand);
  EXPECT_EQ(Received(), "0 " + std::to_string(expected.size()) + "\n" +
                            expected.replace(expected.find("value=\"-1\""), 10, "value=\"7\"") +
                            "\n");
  EXPECT_EQ(core.Project().m_nBookId, -1);
  EXPECT_EQ(core.Project().m_hClientWindow, 0);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_FALSE(fs::exists(clientFolder / "launch.txt"));  // not started a second time

  core.HandOff().HandOffToClient("uploadkovi");  // the book id is -1 from now on
  EXPECT_NE(Received().find(kExpectedCommand), std::string::npos);
}

TEST_F(HandOffTest, InstalledClientIsStartedWithTheCommandOnItsCommandLine) {
  Install();
  core.HandOff().HandOffToClient(CClientHandOff::kUpload);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(clientFolder / "ready"); }));
  client = CClientHandOff::FindClientProcess();
  EXPECT_EQ(ReadFile(clientFolder / "launch.txt"), ClientCommandLine(kExpectedCommand) + "\n");
  EXPECT_EQ(ReadFile(clientFolder / "launch.txt").substr(0, 30),
            "/<?xml[CDATA!]version=\"1.0\"[CD");
  EXPECT_FALSE(fs::exists(clientFolder / "messages.txt"));
  EXPECT_TRUE(ui.questions.empty());
}

TEST_F(HandOffTest, WithoutAClientTheAuthorMayUploadThroughTheWebSite) {
  core.HandOff().HandOffToClient(CClientHandOff::kUpload);  // answered No
  EXPECT_EQ(ui.questions, std::vector<std::string>{"未安装客户端，是否通过网页上传？"});

  // The web site is a setting. The next hand-off, answered Yes, opens its page; a browser started
  // for the No would have been started before it and have named the default site first.
  WriteFile(settings / "Zentaro/Kovidesk.ini", "WebSite=http://kovi.example.test/\n");
  ui.yesNo.push_back(true);
  core.HandOff().HandOffToClient(CClientHandOff::kUpload);
  ASSERT_TRUE(WaitFor([&] { return Opened().size() == 1; }));
  EXPECT_EQ(Opened(),
            std::vector<std::string>{"http://kovi.example.test/user_personalmagazine.shtml"});

  // Without the setting the default site; an installed key without the program counts as no client.
  fs::remove(settings / "Zentaro/Kovidesk.ini");
  WriteFile(settings / "Zentaro/KoviUpdate/Kovi.ini",
            "AppDir=" + (temp.path() / "nowhere").string() + "/\n");
  ui.yesNo.push_back(true);
  core.HandOff().HandOffToClient(CClientHandOff::kUpload);
  ASSERT_TRUE(WaitFor([&] { return Opened().size() == 2; }));
  EXPECT_EQ(Opened().back(), "https://www.zentaro.com/user_personalmagazine.shtml");
}

TEST_F(HandOffTest, WindowGivenByTheClientIsUsedOnceThenSearchedAgain) {
  // A window the client named when it started the maker: reached without any search.
  platform::WindowEndpoint given;
  ASSERT_TRUE(given.Register("another title"));
  std::string received;
  std::thread receiver(
      [&] { given.ServeOne([&](uint64_t, std::string_view bytes) { received = bytes; }, 5000); });
  core.Project().m_hClientWindow = given.Handle();
  core.HandOff().HandOffToClient(CClientHandOff::kUpload);
  receiver.join();
  EXPECT_EQ(received, kExpectedCommand);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(core.Project().m_hClientWindow, 0);

  core.HandOff().HandOffToClient(CClientHandOff::kUpload);  // searches: no client anywhere
  EXPECT_EQ(ui.questions.size(), 1u);
}

TEST_F(HandOffTest, CoverPictureThatExistsStartsTheHandOff) {
  StartClient();
  core.Preview().OnCoverPictureReady((temp.path() / "missing.jpg").string());
  EXPECT_FALSE(fs::exists(clientFolder / "messages.txt"));

  WriteFile(temp.path() / "Spring.jpg", "jpeg");
  core.Preview().OnCoverPictureReady((temp.path() / "Spring.jpg").string());
  EXPECT_EQ(core.Project().m_strCoverPicturePath, (temp.path() / "Spring.jpg").string());
  EXPECT_NE(Received().find("<param name=\"kovigiflocalpath\" value=\"" +
                            (temp.path() / "Spring.jpg").string() + "\"/>"),
            std::string::npos)
      << Received();
}
