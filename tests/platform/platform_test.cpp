/*
 * Exercises the platform layer against the real system: identifiers, settings files, file
 * mappings, process launching and listing, and messages between windows over local sockets. Files
 * live in temporary folders, and environment variables point the settings and window lookups at
 * them. The window tests share a fixture that moves the runtime folder, then register an endpoint,
 * find it by title and send to its handle while another thread serves one message. Two of them
 * fork a child, to stand in for a program that died and for a sender of another user.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "TempFolder.h"
#include "TestSupport.h"
#include "platform/Guid.h"
#include "platform/KeyValueStore.h"
#include "platform/MappedFile.h"
#include "platform/Processes.h"
#include "platform/WindowRegistry.h"

namespace fs = std::filesystem;
using namespace kovi::platform;
using kovi::test::ReadFile;
using kovi::test::ScopedEnv;
using kovi::test::TempFolder;
using kovi::test::WaitFor;
using kovi::test::WriteFile;

TEST(GuidTest, FreshIdentifiersDifferAndCarryTheVersion4Marks) {
  std::set<std::tuple<uint32_t, uint16_t, uint16_t, std::array<uint8_t, 8>>> seen;
  for (int i = 0; i < 200; ++i) {
    Guid g = NewGuid();
    // The top four bits of data3 hold the version and the top two bits of data4[0] hold the
    // variant, binary 10. A first byte from 0x80 to 0xBF therefore passes, while 0xC0 fails.
    EXPECT_EQ(g.data3 >> 12, 4);
    EXPECT_EQ(g.data4[0] & 0xC0, 0x80);
    seen.insert({g.data1, g.data2, g.data3, g.data4});
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(KeyValueStoreTest, ReadsValuesFromTheKeysFileUnderTheOverriddenFolder) {
  TempFolder temp;
  ScopedEnv env(kSystemSettingsVariable, temp.path().string());
  // The key's leading "Software" is dropped, the middle parts become folders, and the last part
  // names both the .ini file and, here, its section.
  WriteFile(temp.path() / "Zentaro/KoviUpdate/Kovi.ini",
            "# installed by the client\n[Kovi]\n  AppDir = /opt/kovi client/ \r\nOther=1\n");
  // Blanks around the name and the value go, as does the carriage return, but the space inside
  // "kovi client" stays.
  EXPECT_EQ(ReadSystemValue("Software\\Zentaro\\KoviUpdate\\Kovi", "AppDir"), "/opt/kovi client/");
  EXPECT_EQ(ReadSystemValue("Software\\Zentaro\\KoviUpdate\\Kovi", "Missing"), std::nullopt);
  EXPECT_EQ(ReadSystemValue("Software\\Zentaro\\Absent", "AppDir"), std::nullopt);
  // A key can never name a file outside the store.
  for (const char* key : {"Software\\..\\..\\etc\\passwd", "", "Software", "a\\\\b", "a/b"})
    EXPECT_EQ(SettingsFileOf(key), std::nullopt) << key;
}

TEST(KeyValueStoreTest, DefaultsToTheSystemFolder) {
  ScopedEnv env(kSystemSettingsVariable, "");
  EXPECT_EQ(SettingsFileOf("Software\\Zentaro\\Kovidesk"), "/etc/xdg/Zentaro/Kovidesk.ini");
}

// The user's own settings: a value is set in place, every other line of the file is kept, and a
// folder that cannot be written is a plain refusal.
TEST(KeyValueStoreTest, UserValueIsWrittenInPlaceKeepingTheOtherLines) {
  TempFolder temp;
  ScopedEnv config("XDG_CONFIG_HOME", temp.path().string());
  EXPECT_EQ(UserSettingsFile(), (temp.path() / "Kovidesk/Kovidesk.ini").string());
  EXPECT_EQ(ReadUserValue("Language"), std::nullopt);
  ASSERT_TRUE(WriteUserValue("Language", "en"));
  EXPECT_EQ(ReadUserValue("Language"), "en");
  WriteFile(UserSettingsFile(), "# mine\n[Kovidesk]\nOther = 1\nLanguage=en\n");
  ASSERT_TRUE(WriteUserValue("Language", "zh_CN"));
  EXPECT_EQ(ReadFile(UserSettingsFile()), "# mine\n[Kovidesk]\nOther = 1\nLanguage=zh_CN\n");
  EXPECT_EQ(ReadUserValue("Other"), "1");
  // Settings are stored one to a line, so a value holding a line break would spill into a line of
  // its own and is refused.
  EXPECT_FALSE(WriteUserValue("Language", "two\nlines"));
  // Without a usable home (a relative XDG_CONFIG_HOME and no HOME) nothing is read or written.
  ScopedEnv relative("XDG_CONFIG_HOME", "relative");
  ScopedEnv home("HOME", "");
  EXPECT_EQ(UserSettingsFile(), "");
  EXPECT_FALSE(WriteUserValue("Language", "en"));
  if (geteuid() == 0) return;  // root writes anywhere
  ScopedEnv readOnly("XDG_CONFIG_HOME", (temp.path() / "locked").string());
  fs::create_directories(temp.path() / "locked");
  // The folder can be read and entered but not written, so the settings folder inside it cannot be
  // created and the write has to report failure.
  fs::permissions(temp.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(WriteUserValue("Language", "en"));
  fs::permissions(temp.path() / "locked", fs::perms::owner_all);
}

TEST(MappedFileTest, MapsWholeFilesAndRefusesWhatIsNotAFile) {
  TempFolder temp;
  // The explicit length of 7 keeps the zero byte and what follows it; built from the literal
  // alone, the string would end after "abc".
  WriteFile(temp.path() / "data", std::string("abc\0def", 7));
  WriteFile(temp.path() / "empty", "");
  MappedFile file;
  ASSERT_TRUE(file.Open((temp.path() / "data").string()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), file.Size()),
            std::string("abc\0def", 7));
  // The same object is opened again while it still holds the first file. An empty file counts as a
  // success with size 0, although mmap itself refuses a zero length.
  ASSERT_TRUE(file.Open((temp.path() / "empty").string()));
  EXPECT_EQ(file.Size(), 0u);
  EXPECT_FALSE(file.Open((temp.path() / "missing").string()));
  EXPECT_FALSE(file.Open(temp.path().string()));
  // A failed Open leaves the object closed rather than still holding the empty file opened before
  // it.
  EXPECT_FALSE(file.IsOpen());
}

TEST(ProcessesTest, LaunchedProgramIsListedUnderItsFileNameAndGetsItsArguments) {
  TempFolder temp;
  fs::path program = temp.path() / "Kovi Test.exe";
  WriteFile(program,
            "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args\"\nexec sleep infinity\n");
  fs::permissions(program, fs::perms::owner_all);
  // The list's first entry is the program's own argv[0], so the script prints only the other two.
  // Quotes, ampersand and $HOME must arrive unchanged, which shows that no shell reads them on the
  // way.
  pid_t pid = LaunchDetached(program.string(), {program.string(), "a b", "\"quoted\" & $HOME"});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(WaitFor([&] { return fs::exists(temp.path() / "args"); }));
  // The shell creates the file before printf fills it, so its existence alone does not mean the
  // arguments are there; the content needs a wait of its own.
  EXPECT_TRUE(WaitFor([&] { return ReadFile(temp.path() / "args") == "a b|\"quoted\" & $HOME|"; }));
  // The shell script becomes sleep; the listing shows the program the process runs now.
  bool listed = WaitFor([&] {
    for (const auto& process : ListProcesses())
      if (process.pid == pid) return process.executableName == "sleep";
    return false;
  });
  EXPECT_TRUE(listed);
  kill(pid, SIGKILL);
  // A program that cannot be started is reported to the caller as -1, not as the pid of a child
  // that fails later.
  EXPECT_EQ(LaunchDetached((temp.path() / "missing").string(), {}), -1);
}

TEST(ProcessesTest, OwnProcessIsListedWithItsExecutableName) {
  std::string self = fs::read_symlink("/proc/self/exe").filename().string();
  bool found = false;
  for (const auto& process : ListProcesses())
    if (process.pid == getpid()) found = process.executableName == self;
  EXPECT_TRUE(found);
}

// temp must stay declared before env: members are initialized in declaration order, and env's
// value is read from temp's path.
class WindowRegistryTest : public ::testing::Test {
 protected:
  WindowRegistryTest() : env("XDG_RUNTIME_DIR", temp.path().string()) {}
  TempFolder temp;
  ScopedEnv env;
};

TEST_F(WindowRegistryTest, FolderIsPrivateToTheUser) {
  std::string folder = WindowRegistryFolder();
  ASSERT_EQ(folder, temp.path().string() + "/kovi-windows");
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  // A folder opened to others is closed again before use.
  fs::permissions(folder, fs::perms::all);
  ASSERT_FALSE(WindowRegistryFolder().empty());
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  // A link planted in its place is not used.
  fs::remove_all(folder);
  fs::create_directory_symlink(temp.path(), folder);
  EXPECT_EQ(WindowRegistryFolder(), "");
}

TEST_F(WindowRegistryTest, SendWaitsUntilTheReceiverHasHandledTheMessage) {
  WindowEndpoint window;
  ASSERT_TRUE(window.Register("kovi - [zentaro]"));
  EXPECT_EQ(FindWindowByTitle("kovi - [zentaro]"), window.Handle());
  EXPECT_EQ(FindWindowByTitle("kovi - [zentaro] "), 0);
  EXPECT_EQ(FindWindowByTitle("Kovi - [zentaro]"), 0);

  // The length 14 is 9 for the tag, 1 for the zero byte and 4 for "tail", so a transfer that
  // stopped at the zero would be noticed.
  std::string payload("<command>\0tail", 14);
  std::atomic<bool> entered{false}, released{false}, handled{false}, sendReturned{false};
  std::atomic<bool> sendWaitedForTheHandler{false};
  std::string received;
  // Starts at 1 so that the 0 expected below can only have come from the handler.
  uint64_t tag = 1;
  // The handler is held until a watcher has seen the send still waiting for it.
  std::thread receiver([&] {
    window.ServeOne(
        [&](uint64_t t, std::string_view bytes) {
          entered = true;
          WaitFor([&] { return released.load(); });
          tag = t;
          received = bytes;
          handled = true;
        },
        5000);
  });
  std::thread watcher([&] {
    WaitFor([&] { return entered.load(); });
    // Read before the handler is released. If the send had returned without waiting for the
    // handler, sendReturned could already be true here.
    sendWaitedForTheHandler = !sendReturned;
    released = true;
  });
  EXPECT_EQ(SendCopyData(window.Handle(), 0, payload), SendResult::Delivered);
  sendReturned = true;
  EXPECT_TRUE(handled);  // already true when the send returns
  watcher.join();
  // received and tag are plain variables written on the receiver's thread, so they are compared
  // only after this join.
  receiver.join();
  EXPECT_TRUE(sendWaitedForTheHandler);
  EXPECT_EQ(received, payload);
  EXPECT_EQ(tag, 0u);

  WindowHandle handle = window.Handle();
  window.Unregister();
  EXPECT_EQ(FindWindowByTitle("kovi - [zentaro]"), 0);
  EXPECT_EQ(SendCopyData(handle, 0, "x"), SendResult::NoWindow);
}

TEST_F(WindowRegistryTest, RegistrationOfAProgramThatDiedIsIgnoredAndCleanedUp) {
  pid_t child = fork();
  if (child == 0) {
    WindowEndpoint window;
    window.Register("orphan");
    // _exit runs no destructors, so the endpoint's files stay behind as after a crash. The exit
    // code tells the parent whether registration worked at all.
    _exit(window.Handle() != 0 ? 0 : 1);  // leaves without unregistering
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // The lookup itself does the cleaning: after it the registry folder is empty, with no separate
  // call.
  EXPECT_EQ(FindWindowByTitle("orphan"), 0);
  EXPECT_TRUE(fs::is_empty(WindowRegistryFolder()));
}

TEST_F(WindowRegistryTest, ReceiverRefusesASenderOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to send as another user";
  WindowEndpoint window;
  ASSERT_TRUE(window.Register("guarded"));
  // The other user may reach the socket only because the test opens the folder to it.
  std::string folder = WindowRegistryFolder();
  fs::permissions(temp.path(), fs::perms::all);
  fs::permissions(folder, fs::perms::all);
  fs::permissions(folder + "/" + std::to_string(window.Handle()) + ".sock", fs::perms::all);
  bool handled = false;
  std::thread receiver(
      [&] { window.ServeOne([&](uint64_t, std::string_view) { handled = true; }, 5000); });
  std::string socketPath = folder + "/" + std::to_string(window.Handle()) + ".sock";
  pid_t child = fork();
  if (child == 0) {
    // The group goes first: once the user is no longer root, the process may not change its group.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(9);
    // Straight to the socket with a well-formed message: the registry folder is not its own.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(8);
    // A 16-byte header whose last four bytes hold the payload length, 8 in little-endian order,
    // followed by the 8 bytes of "intruder". The literal's closing zero is not sent.
    const char frame[] = "KVCD\0\0\0\0\0\0\0\0\x08\0\0\0intruder";
    if (write(fd, frame, sizeof frame - 1) != static_cast<ssize_t>(sizeof frame - 1)) _exit(7);
    char answer = 0;
    // Exit codes 6 to 9 each name the step that failed; 0 requires the receiver to have answered
    // with 'R'.
    _exit(read(fd, &answer, 1) == 1 && answer == 'R' ? 0 : 6);
  }
  int status = 0;
  waitpid(child, &status, 0);
  receiver.join();
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(handled);
}
