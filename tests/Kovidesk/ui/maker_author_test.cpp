// The maker as a new author meets it: its own window manager (openbox on a display of the test's
// own), the real editing movie, keys and clicks from the X server. The file dialogs are answered
// from the test's script; questions are the real boxes, answered with the pointer.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/toolbar.h>
#include <wx/webview.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "DialogAnswerer.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/project/RecoveryCopies.h"
#include "Kovidesk/ui/CommandTable.h"
#include "Kovidesk/ui/MainFrame.h"
#include "Kovidesk/ui/NativeBars.h"
#include "Kovidesk/ui/ReleaseDialog.h"
#include "Kovidesk/ui/WrittenFilePopup.h"
#include "Kovidesk/ui/WxModalServices.h"
#include "TempFolder.h"
#include "TestSupport.h"
#include "WebViewScript.h"
#include "moviehost/ShockwaveFlash.h"
#include "platform/ChildProcess.h"
#include "support/DesktopTest.h"
#include "support/GuiSession.h"

namespace kovi::test {
namespace {

namespace fs = std::filesystem;
using ui::CMainFrame;
using ui::ToolkitId;

fs::path BuiltResources() {
  return fs::path(KOVI_TEST_STAGE_DIR) / "SoftWareResources/FlashResources";
}

// A cover, one page with a text and a back cover, as the editing movie writes them.
constexpr const char* kOnePageWithText =
    R"(<kovi title="Spring"><coverPage letfBg="" rightBg="" musicBg=""/><pages>)"
    R"(<page letfBg="" rightBg="" musicBg="" title="">)"
    R"(<element elementType="text"><commonAttribute id="t1" name="" x="60" y="80" width="300" height="80"/>)"
    R"(<textAttribute font="Noto Sans CJK SC" size="40" color="#101010" align="left"/>)"
    R"(<content>Harbour days</content></element>)"
    R"(</page></pages><backCover letfBg="" rightBg="" musicBg=""/></kovi>)";

// xdotool runs while the event loop goes on: a key or a click may need the window's answer.
bool Xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  auto run = std::async(std::launch::async, [arguments] {
    return platform::RunProgram(arguments, {.timeLimit = std::chrono::seconds(20)}).Succeeded();
  });
  GuiSession::WaitUntil(
      [&] { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 25000);
  return run.get();
}

// The pointer goes there first and the toolkit takes in the move, then the click.
void ClickAt(wxPoint point) {
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(point.x), std::to_string(point.y)}));
  wxPoint seen;
  GuiSession::WaitUntil([&] { return wxFindWindowAtPointer(seen) != nullptr && seen == point; },
                        3000);
  ASSERT_TRUE(Xdotool({"click", "1"}));
}

// File dialogs from the script (what each was asked to show is kept); everything else is real.
class ScriptedFileDialogs : public ui::CWxModalServices {
 public:
  ScriptedFileDialogs() : CWxModalServices(nullptr) {}
  std::vector<std::string> ChooseFilesToOpen(const FileDialogSpec& dialog) override {
    dialogs.push_back(dialog);
    if (filesToOpen.empty()) return {};
    std::vector<std::string> answer = filesToOpen.front();
    filesToOpen.pop_front();
    return answer;
  }
  std::optional<std::string> ChooseFileToSave(const FileDialogSpec& dialog) override {
    dialogs.push_back(dialog);
    if (fileToSave.empty()) return std::nullopt;
    std::string answer = fileToSave.front();
    fileToSave.pop_front();
    return answer;
  }
  void ShowMessage(const std::string& text, MessageIcon, const std::string&) override {
    messages.push_back(text);
  }
  // The real dialog unless settings are scripted.
  std::optional<PublishSettings> AskPublishSettings() override {
    if (publishSettings.empty()) return CWxModalServices::AskPublishSettings();
    PublishSettings answer = publishSettings.front();
    publishSettings.pop_front();
    return answer;
  }

  std::deque<std::vector<std::string>> filesToOpen;
  std::deque<std::string> fileToSave;
  std::deque<PublishSettings> publishSettings;
  std::vector<FileDialogSpec> dialogs;
  std::vector<std::string> messages;
};

// A condition on a movie's answer: it is exactly this.
std::function<bool(const std::string&)> Is(const std::string& wanted) {
  return [wanted](const std::string& value) { return value == wanted; };
}

class MakerAuthorTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (!Ready()) return;
    if (!fs::exists(BuiltResources() / "koviFlashMake.swf")) GTEST_SKIP() << "movies not built";
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  }
  void TearDown() override {
    if (m_frame) m_frame->Destroy();
    GuiSession::WaitUntil([] { return wxTopLevelWindows.IsEmpty(); }, 3000);
  }

  void Start(ui::StartupRequest request = {}) {
    LayOutBase();
    CShockwaveFlash::SetResourcesFolder(m_paths.ResourcesFolder());
    auto dialogs = std::make_unique<ScriptedFileDialogs>();
    m_dialogs = dialogs.get();
    m_frame = new CMainFrame(m_paths, request, std::move(dialogs));
    m_frame->Show();
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->EditingMovieLoaded(); }));
    ASSERT_EQ(Movie("String(!!document.querySelector('.stage .page'))", Is("true")), "true");
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->IsActive(); }))
        << "the window manager did not activate the maker";
  }

  // The base folder with the real editing movie.
  void LayOutBase() {
    const fs::path resources = m_paths.ResourcesFolder();
    fs::create_directories(resources);
    for (const char* movie : {"koviFlashMake.swf", "KoviCoverPlayer.swf"}) {
      fs::copy_file(BuiltResources() / movie, resources / movie, fs::copy_options::skip_existing);
    }
    for (const char* folder : {"pictureLib", "videos", "audios", "flash", "temp", "pageTemplets"}) {
      fs::create_directories(resources / folder);
    }
    // The player stub every publication starts from.
    fs::copy(BuiltResources() / "Kovirun", resources / "Kovirun",
             fs::copy_options::recursive | fs::copy_options::skip_existing);
  }

  // A project archive holding the description, written as the maker writes one.
  std::string MakeProject(const std::string& name, const std::string& description) {
    const std::string path = m_temp.base() + "projects/" + name;
    fs::create_directories(fs::path(path).parent_path());
    LayOutBase();
    ui::CWxModalServices quiet(nullptr);
    EXPECT_EQ(CProjectFlows::WriteProjectArchive(m_paths, description, path, quiet).result,
              WorkResult::Done);
    return path;
  }

  // Runs a script in the editing movie until its result satisfies the condition (or the time is
  // up); the last result is returned.
  template <class Condition>
  std::string Movie(const std::string& script, Condition condition, int milliseconds = 10000) {
    std::string last;
    GuiSession::WaitUntil(
        [&] {
          last = Evaluate(script).value_or("<none>");
          return condition(last);
        },
        milliseconds);
    return last;
  }
  std::optional<std::string> Evaluate(const std::string& script) {
    return EvaluateScript(m_frame->EditFlash()->WebView(), script);
  }

  // Elements per page, as "page0/page1/...".
  std::string ElementsPerPage() {
    return Movie("koviEditor.store.doc.pages.map(function(p){return p.elements.length;}).join('/')",
                 [](const std::string&) { return true; });
  }

  wxPoint ToolCentre(int bar, int command) {
    const wxRect rect = ui::ToolScreenRect(m_frame->Toolbar(bar), ToolkitId(command));
    EXPECT_FALSE(rect.IsEmpty()) << command;
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
  }

  // Centre of the first element matching a selector, on the screen.
  std::optional<wxRect> ScreenRectOf(const std::string& selector) {
    const std::string found =
        Movie("(function(){var e=document.querySelector('" + selector +
                  "');if(!e)return '';"
                  "var r=e.getBoundingClientRect();return "
                  "[r.left,r.top,r.width,r.height].map(Math.round).join(',');})()",
              [](const std::string& v) { return !v.empty() && v != "<none>"; });
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(found.c_str(), "%d,%d,%d,%d", &x, &y, &w, &h) != 4) return std::nullopt;
    const wxPoint origin = m_frame->EditFlash()->WebView()->ClientToScreen(wxPoint(x, y));
    return wxRect(origin, wxSize(w, h));
  }
  std::optional<wxPoint> CentreOf(const std::string& selector) {
    std::optional<wxRect> rect = ScreenRectOf(selector);
    if (!rect) return std::nullopt;
    return wxPoint(rect->x + rect->width / 2, rect->y + rect->height / 2);
  }

  // A picture file of the author's, outside the libraries.
  std::string MakePicture(const char* name) {
    wxImage picture(200, 150);
    picture.SetRGB(wxRect(0, 0, 200, 150), 30, 120, 200);
    const std::string path = m_temp.base() + name;
    EXPECT_TRUE(picture.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    return path;
  }

  TempFolder m_temp;
  AppPaths m_paths{m_temp.base() + "Kovi Maker/"};
  CMainFrame* m_frame = nullptr;
  ScriptedFileDialogs* m_dialogs = nullptr;
};

// The menu and the panel's button are two doors to one action: after a picture went onto page 4
// through the panel, Insert > Picture on page 1 puts the next one on page 1.
TEST_F(MakerAuthorTest, InsertMenuPutsThePictureOnThePageTheAuthorIsOn) {
  Start();
  for (int page = 1; page <= 4; ++page) ClickAt(ToolCentre(2, cmd::kAddPage));
  ASSERT_EQ(Movie("koviEditor.store.doc.pages.length+'/'+koviEditor.store.view.page", Is("4/3")),
            "4/3");

  // The panel's own button on page 4.
  m_dialogs->filesToOpen.push_back({MakePicture("first.png")});
  const std::optional<wxPoint> panelButton = CentreOf(".panel .btn.primary");
  ASSERT_TRUE(panelButton);
  ClickAt(*panelButton);
  ASSERT_EQ(
      Movie("koviEditor.store.doc.pages.map(function(p){return p.elements.length;}).join('/')",
            Is("0/0/0/1")),
      "0/0/0/1");

  // To page 1 with the page bar's arrow, as the author would; the page list says so.
  for (int step = 0; step < 3; ++step) ClickAt(ToolCentre(2, cmd::kPreviousPage));
  ASSERT_EQ(Movie("String(koviEditor.store.view.page)", Is("0")), "0");
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->PageSelector()->GetSelection() == 1; }));

  // Insert > Picture from the keyboard: the menu's first entry.
  m_dialogs->filesToOpen.push_back({MakePicture("second.png")});
  ASSERT_TRUE(Xdotool({"key", "alt+i"}));
  ASSERT_TRUE(Xdotool({"key", "Return"}));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_dialogs->dialogs.size() == 2; }))
      << "Insert > Picture opened no file dialog";
  EXPECT_EQ(
      Movie("koviEditor.store.doc.pages.map(function(p){return p.elements.length;}).join('/')",
            Is("1/0/0/1")),
      "1/0/0/1");
  EXPECT_EQ(Movie("koviEditor.store.doc.pages[0].elements.map(function(e){return e.name;}).join()",
                  Is("pictureLib\\second.png")),
            "pictureLib\\second.png");
}

// A maker started with a project after one that ended without closing it: the recovery offer is
// closed with Escape, a page is added with the pointer, and Ctrl+S opens the save dialog in the
// project's folder with its name; the save replaces the project without asking.
TEST_F(MakerAuthorTest, CtrlSSavesAProjectOpenedAtStartWhereItCameFrom) {
  const std::string project = MakeProject("Spring.kvd", kOnePageWithText);
  const auto before = fs::last_write_time(project);
  {
    CRecoveryCopies left(m_paths.ResourcesFolder() + "recovery");
    ASSERT_TRUE(left.Write(project, kOnePageWithText, {}, std::time(nullptr)));
  }
  // The offer closed with Escape once it is the active window: neither recovered nor removed.
  DialogAnswerer declined;
  declined.ActInstead([](wxDialog& dialog) {
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return dialog.IsActive(); }));
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
  });
  ui::StartupRequest request;
  request.projectToOpen = project;
  Start(request);
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return declined.asked.size() == 1; }))
      << "no recovery offer";
  ASSERT_EQ(Movie("String(koviEditor.store.doc.pages.length)", Is("1")), "1");
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->IsActive(); }));
  ClickAt(ToolCentre(2, cmd::kAddPage));
  ASSERT_EQ(Movie("String(koviEditor.store.doc.pages.length)", Is("2")), "2");

  m_dialogs->fileToSave.push_back(project);
  ASSERT_TRUE(Xdotool({"key", "ctrl+s"}));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return !m_dialogs->dialogs.empty(); }, 10000))
      << "Ctrl+S did nothing";
  EXPECT_EQ(m_dialogs->dialogs[0].initialFolder, fs::path(project).parent_path().string() + "/");
  EXPECT_EQ(m_dialogs->dialogs[0].initialName, "Spring.kvd");
  ASSERT_TRUE(GuiSession::WaitUntil([&] {
    return !m_frame->Core().Work().Busy() && fs::last_write_time(project) != before;
  })) << "the project was not written";
  EXPECT_EQ(declined.asked.size(), 1u) << "asked before replacing its own file";
  EXPECT_TRUE(m_dialogs->messages.empty()) << m_dialogs->messages.front();
}

// The program itself, started as an author starts it (`Kovidesk Spring.kvd`), in an installation
// of its own: once the project is open, Ctrl+S opens the save dialog.
TEST_F(MakerAuthorTest, CtrlSInTheProgramStartedWithAProject) {
  const fs::path install = m_temp.path() / "install";
  const fs::path resources = install / "SoftWareResources/FlashResources";
  fs::create_directories(resources);
  std::error_code linked;
  fs::create_hard_link(fs::path(KOVI_TEST_STAGE_DIR) / "Kovidesk", install / "Kovidesk", linked);
  if (linked) fs::copy_file(fs::path(KOVI_TEST_STAGE_DIR) / "Kovidesk", install / "Kovidesk");
  fs::copy_file(BuiltResources() / "koviFlashMake.swf", resources / "koviFlashMake.swf");
  const std::string project = MakeProject("Spring.kvd", kOnePageWithText);
  // The author's own settings and the source language (the dialog's title is looked for).
  ScopedEnv home{"HOME", m_temp.base() + "home"},
      data{"XDG_DATA_HOME", m_temp.base() + "home/data"},
      config{"XDG_CONFIG_HOME", m_temp.base() + "home/config"}, lang{"LANG", "C.UTF-8"},
      language{"LANGUAGE", ""}, all{"LC_ALL", ""}, messages{"LC_MESSAGES", ""};

  platform::CancelSignal stop;
  auto maker = std::async(std::launch::async, [&] {
    return platform::RunProgram({(install / "Kovidesk").string(), project},
                                {.timeLimit = std::chrono::seconds(120), .cancel = &stop});
  });
  struct Stopper {
    platform::CancelSignal& stop;
    std::future<platform::ProgramRun>& maker;
    ~Stopper() {
      stop.Raise();
      maker.wait();
    }
  } stopper{stop, maker};
  // Open once the project's description is in the working tree and the window is active.
  const fs::path description = resources / "koviInfo.xml";
  ASSERT_TRUE(GuiSession::WaitUntil(
      [&] {
        std::error_code ec;
        return fs::exists(description, ec) &&
               ReadFile(description).find("Harbour days") != std::string::npos;
      },
      60000))
      << "the project was not opened";
  auto activeName = [] {
    return platform::RunProgram({"xdotool", "getactivewindow", "getwindowname"}).output;
  };
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return activeName() == "Kovi - 制作器\n"; }, 20000))
      << activeName();

  ASSERT_TRUE(Xdotool({"key", "ctrl+s"}));
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return activeName() == "保存杂志\n"; }, 15000))
      << "Ctrl+S did nothing; the active window is " << activeName();
}

// Another project's file is replaced only when the author says so: the question closed with
// Escape (as 不替换) brings the dialog back, and a name typed without ".kvd" is written with it,
// where the open dialog lists it.
TEST_F(MakerAuthorTest, AnotherProjectIsNotReplacedUnaskedAndATypedNameGetsItsExtension) {
  const std::string other = MakeProject("Other.kvd", kOnePageWithText);
  const std::string otherBytes = ReadFile(other);
  Start();
  ClickAt(ToolCentre(2, cmd::kAddPage));
  ASSERT_EQ(Movie("String(koviEditor.store.doc.pages.length)", Is("1")), "1");

  DialogAnswerer answerer;
  // The key goes to the box once the window manager has made it the active window.
  answerer.ActInstead([](wxDialog& dialog) {
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return dialog.IsActive(); }));
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
  });
  const std::string typed = fs::path(other).parent_path().string() + "/Fresh";
  m_dialogs->fileToSave = {other, typed};
  ASSERT_TRUE(Xdotool({"key", "ctrl+s"}));
  ASSERT_TRUE(GuiSession::WaitUntil([&] {
    return fs::exists(typed + ".kvd") && !m_frame->Core().Work().Busy();
  })) << "the second name was not written";
  ASSERT_EQ(answerer.texts.size(), 1u) << "no question before replacing another project";
  EXPECT_NE(answerer.texts[0].utf8_string().find("Other.kvd"), std::string::npos);
  ASSERT_EQ(m_dialogs->dialogs.size(), 2u);
  EXPECT_EQ(m_dialogs->dialogs[1].initialName, "Other.kvd");
  EXPECT_EQ(ReadFile(other), otherBytes);
  EXPECT_FALSE(fs::exists(typed));
}

// Publishing: the settings start with the project's name, and once the magazine is written the
// author is told where, with a link that opens its folder in the desktop's file manager.
TEST_F(MakerAuthorTest, PublishingSaysWhereTheMagazineWentAndOpensItsFolder) {
  // The desktop's opener of folders, recording what it is asked to open.
  const std::string opened = m_temp.base() + "opened";
  WriteFile(m_temp.path() / "bin/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + opened + "'\n");
  fs::permissions(m_temp.path() / "bin/xdg-open", fs::perms::owner_all);
  ScopedEnv path{"PATH", m_temp.base() + "bin:" + std::getenv("PATH")};
  const std::string project = MakeProject("Spring.kvd", kOnePageWithText);
  ui::StartupRequest request;
  request.projectToOpen = project;
  Start(request);
  ASSERT_EQ(Movie("String(koviEditor.store.doc.pages.length)", Is("1")), "1");

  // The real settings dialog: its file name, then 取消.
  DialogAnswerer answerer;
  answerer.Answer(ui::CReleaseDialog::kCancel);
  wxString startedWith = "<not shown>";
  answerer.ActInstead([&](wxDialog& dialog) {
    if (auto* field = wxDynamicCast(dialog.FindWindow(ui::CReleaseDialog::kFileName), wxTextCtrl)) {
      startedWith = field->GetValue();
    }
    // Clicked once the window manager has placed the dialog and made it active.
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return dialog.IsActive(); }));
    ClickOn(dialog.FindWindow(ui::CReleaseDialog::kCancel));
  });
  ClickAt(ToolCentre(0, cmd::kPublish));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return startedWith != "<not shown>"; }));
  EXPECT_EQ(startedWith.utf8_string(), "Spring.exe");

  // Published beside the project.
  const std::string magazine = fs::path(project).parent_path().string() + "/Spring.exe";
  m_dialogs->publishSettings.push_back(
      PublishSettings{magazine, "", "0123456789ABCDEF0123456789ABCDEF", ""});
  ClickAt(ToolCentre(0, cmd::kPublish));
  ASSERT_TRUE(GuiSession::WaitUntil(
      [&] {
        return m_frame->WrittenFilePopup() != nullptr &&
               m_frame->WrittenFilePopup()->IsShownOnScreen();
      },
      30000))
      << "nothing said where the magazine went";
  EXPECT_TRUE(fs::exists(magazine));
  EXPECT_TRUE(m_dialogs->messages.empty()) << m_dialogs->messages.front();
  ui::CWrittenFilePopup* notice = m_frame->WrittenFilePopup();
  EXPECT_EQ(notice->Folder(), fs::path(project).parent_path().string());

  const wxRect link = notice->FolderLink()->GetScreenRect();
  ClickAt(wxPoint(link.x + link.width / 2, link.y + link.height / 2));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return fs::exists(opened); }, 10000))
      << "the folder was not opened";
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return ReadFile(opened).ends_with("\n"); }));
  EXPECT_EQ(ReadFile(opened), fs::path(project).parent_path().string() + "\n");
}

// What the screen shows in a rectangle; not Ok when it could not be taken.
wxImage ScreenImage(const wxRect& rect) {
  const std::string shot =
      fs::temp_directory_path() / ("kovi-shot-" + std::to_string(getpid()) + ".png");
  const std::string command = "import -window root -crop " + std::to_string(rect.width) + "x" +
                              std::to_string(rect.height) + "+" + std::to_string(rect.x) + "+" +
                              std::to_string(rect.y) + " +repage '" + shot + "'";
  if (std::system(command.c_str()) != 0) return wxImage();
  wxImage image(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG);
  fs::remove(shot);
  return image;
}

// Counts the pixels of a screen rectangle that pass the test; -1 when nothing could be taken.
int PixelsWhere(const wxRect& rect, const std::function<bool(int, int, int)>& test) {
  const wxImage image = ScreenImage(rect);
  if (!image.IsOk()) return -1;
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      if (test(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))) ++count;
    }
  }
  return count;
}

// Darker than mid-grey: a page's text, and nothing else on a white page.
int DarkPixels(const wxRect& rect) {
  return PixelsWhere(rect, [](int r, int g, int b) { return r + g + b < 3 * 100; });
}

// Of a clear colour, not a grey.
int ColouredPixels(const wxRect& rect) {
  return PixelsWhere(rect, [](int r, int g, int b) {
    return std::max({r, g, b}) - std::min({r, g, b}) > 48;
  });
}

// A command with nothing to run looks on its bar as its menu item does: disabled, in grey. Every
// tool that does something is in view, and the edit bar checks the panel the movie shows.
TEST_F(MakerAuthorTest, ToolsWithNothingToRunLookDisabledAndTheOthersAreInView) {
  Start();
  for (size_t index = 0; index < ui::Toolbars().size(); ++index) {
    wxToolBar* bar = m_frame->Toolbar(static_cast<int>(index));
    for (int id : ui::Toolbars()[index].tools) {
      if (id == ui::kSeparator || id == cmd::kPageSelector) continue;
      const bool shown = ui::ToolShown(bar, ToolkitId(id));
      if (ui::FindCommand(id)->run != nullptr) {
        EXPECT_TRUE(shown) << "tool " << id << " is behind the overflow arrow";
        continue;
      }
      EXPECT_FALSE(bar->GetToolEnabled(ToolkitId(id))) << id;
      if (shown) {
        EXPECT_EQ(ColouredPixels(ui::ToolScreenRect(bar, ToolkitId(id))), 0)
            << "tool " << id << " looks enabled";
      }
    }
  }

  // The movie's own rail opens the Button panel: the bar's Button tool is checked.
  const std::optional<wxPoint> rail = CentreOf(".rail-btn[data-type=\"8\"]");
  ASSERT_TRUE(rail);
  ClickAt(*rail);
  ASSERT_EQ(Movie("String(koviEditor.store.view.editType)", Is("8")), "8");
  wxToolBar* edit = m_frame->Toolbar(1);
  EXPECT_TRUE(GuiSession::WaitUntil([&] {
    return edit->GetToolState(ToolkitId(cmd::kEditButton));
  })) << "the Button tool is not checked";
  EXPECT_FALSE(edit->GetToolState(ToolkitId(cmd::kEditPicture)));
}

// A question box over the editing surface leaves the page's text in view, the text being written
// too (its words selected, as a new text starts).
TEST_F(MakerAuthorTest, TextStaysOnScreenWhileAQuestionIsOpen) {
  Start();
  // Page 2, on the right of its spread: clear of the box, which opens in the middle.
  ClickAt(ToolCentre(2, cmd::kAddPage));
  ClickAt(ToolCentre(2, cmd::kAddPage));
  ASSERT_EQ(Movie("String(koviEditor.store.view.page)", Is("1")), "1");
  ClickAt(ToolCentre(1, cmd::kEditText));
  const std::optional<wxPoint> addText = CentreOf(".panel .btn.primary");
  ASSERT_TRUE(addText);
  ClickAt(*addText);
  ASSERT_EQ(
      Movie("String(!!document.querySelector('.stage .el-editing')&&!getSelection().isCollapsed)",
            Is("true")),
      "true");
  const std::optional<wxRect> text = ScreenRectOf(".stage .el-editing");
  ASSERT_TRUE(text);
  int darkBefore = 0;
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return (darkBefore = DarkPixels(*text)) > 20; }))
      << "no text drawn";

  // The exit question, asked with Alt+F4; the text is looked at once the movie has lost the
  // keyboard to the box and drawn itself since, then the box is closed with Escape.
  DialogAnswerer answerer;
  int darkWhileAsked = -1;
  answerer.ActInstead([&](wxDialog& dialog) {
    EXPECT_EQ(Movie("String(document.hasFocus())", Is("false")), "false");
    Movie(
        "(function(){window.koviFrames=0;requestAnimationFrame(function(){"
        "requestAnimationFrame(function(){window.koviFrames=2;});});return '';})()",
        [](const std::string&) { return true; });
    EXPECT_EQ(Movie("String(window.koviFrames)", Is("2")), "2");
    EXPECT_FALSE(dialog.GetScreenRect().Intersects(*text)) << "the box covers the text";
    darkWhileAsked = DarkPixels(*text);
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return dialog.IsActive(); }));
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
  });
  ASSERT_TRUE(Xdotool({"key", "alt+F4"}));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return darkWhileAsked >= 0; })) << "no question";
  EXPECT_GT(darkWhileAsked, darkBefore / 2)
      << "the text went from the page while the question was open (" << darkBefore
      << " dark pixels before)";
}

// Removing a page with content asks first; after No the page stays, and the page list still
// shows it, not the back cover it would have moved to.
TEST_F(MakerAuthorTest, APageKeptAfterNoStaysSelectedInThePageList) {
  Start();
  ClickAt(ToolCentre(2, cmd::kAddPage));
  ClickAt(ToolCentre(2, cmd::kAddPage));
  ASSERT_EQ(Movie("String(koviEditor.store.view.page)", Is("1")), "1");
  ClickAt(ToolCentre(1, cmd::kEditText));
  const std::optional<wxPoint> addText = CentreOf(".panel .btn.primary");
  ASSERT_TRUE(addText);
  ClickAt(*addText);
  ASSERT_EQ(ElementsPerPage(), "0/1");

  DialogAnswerer answerer;
  answerer.ActInstead([](wxDialog& dialog) {
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return dialog.IsActive(); }));
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
  });
  ClickAt(ToolCentre(2, cmd::kRemovePage));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return answerer.asked.size() == 1; })) << "not asked";
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->IsActive(); })) << "the box stayed";
  EXPECT_EQ(ElementsPerPage(), "0/1");
  wxChoice* pages = m_frame->PageSelector();
  EXPECT_TRUE(GuiSession::WaitUntil([&] {
    return pages->GetCount() == 4 && pages->GetSelection() == 2;
  })) << "the list shows "
      << pages->GetStringSelection() << " of " << pages->GetCount();
}

// Right after start, the keyboard is in the editing movie and the menus answer their letters:
// Alt+I opens Insert, whose first entry asks for pictures.
TEST_F(MakerAuthorTest, MenusAnswerTheirLettersWithTheKeyboardInTheMovie) {
  Start();
  wxWebView* movie = m_frame->EditFlash()->WebView();
  ASSERT_TRUE(GuiSession::WaitUntil([&] {
    for (wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
      if (focus == movie) return true;
    return false;
  })) << "the keyboard is not in the editing movie";
  ASSERT_TRUE(Xdotool({"key", "alt+i"}));
  ASSERT_TRUE(Xdotool({"key", "Return"}));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_dialogs->dialogs.size() == 1; }))
      << "Alt+I and Return opened no file dialog";
}

// Whether a menu of the desktop's is open on the screen (a toolbar's overflow list is one).
bool MenuOpen() {
  bool open = false;
  GList* windows = gtk_window_list_toplevels();
  for (GList* entry = windows; entry != nullptr; entry = entry->next) {
    GtkWidget* window = GTK_WIDGET(entry->data);
    GtkWidget* child = GTK_IS_BIN(window) ? gtk_bin_get_child(GTK_BIN(window)) : nullptr;
    if (gtk_widget_get_mapped(window) && child != nullptr && GTK_IS_MENU(child)) open = true;
  }
  g_list_free(windows);
  return open;
}

// The edit-type bar is taller than the window: the first click on its overflow arrow opens the
// list of the tools behind it.
TEST_F(MakerAuthorTest, TheEditBarsOverflowArrowOpensAtTheFirstClick) {
  Start();
  wxToolBar* edit = m_frame->Toolbar(1);
  const ui::ToolbarInfo& info = ui::Toolbars().at(1);
  ASSERT_FALSE(ui::ToolShown(edit, ToolkitId(info.tools.back()))) << "the bar has no overflow";
  ASSERT_FALSE(MenuOpen());
  // The arrow sits at the bar's far end.
  const wxRect bar = edit->GetScreenRect();
  ClickAt(wxPoint(bar.x + bar.width / 2, bar.y + bar.height - 12));
  EXPECT_TRUE(GuiSession::WaitUntil([] { return MenuOpen(); })) << "the first click showed nothing";
  ASSERT_TRUE(Xdotool({"key", "Escape"}));
  EXPECT_TRUE(GuiSession::WaitUntil([] { return !MenuOpen(); }));
}

// The Edit menu shows the editing movie's keys for undo and redo: each does what it says from the
// keyboard after a page was added with the page bar, which keeps the keys in the frame.
TEST_F(MakerAuthorTest, UndoAndRedoKeysDoWhatTheMenuShows) {
  Start();
  ClickAt(ToolCentre(2, cmd::kAddPage));
  ASSERT_EQ(Movie("String(koviEditor.store.doc.pages.length)", Is("1")), "1");
  for (auto [key, pages] :
       {std::pair{"ctrl+z", "0"}, {"ctrl+y", "1"}, {"ctrl+z", "0"}, {"ctrl+shift+z", "1"}}) {
    ASSERT_TRUE(Xdotool({"key", key}));
    EXPECT_EQ(Movie("String(koviEditor.store.doc.pages.length)", Is(pages)), pages) << key;
  }
}

// A PDF's links come in as buttons without pictures, most no bigger than a page number: each is
// drawn as a place inside its own box, not as words spilling over the page.
TEST_F(MakerAuthorTest, AButtonWithoutAPictureStaysInsideItsBox) {
  const std::string project = MakeProject(
      "Links.kvd",
      R"(<kovi title="Links"><coverPage letfBg="" rightBg="" musicBg=""/><pages>)"
      R"(<page letfBg="" rightBg="" musicBg="" title="">)"
      R"(<element elementType="button"><commonAttribute id="b1" name="" x="300" y="100" width="14" height="12"/>)"
      R"(<buttonAttribute action="gotoPage" page="backCover" url="" sound=""/></element>)"
      R"(</page></pages><backCover letfBg="" rightBg="" musicBg=""/></kovi>)");
  ui::StartupRequest request;
  request.projectToOpen = project;
  Start(request);
  ASSERT_EQ(Movie("String(koviEditor.store.doc.pages.length)", Is("1")), "1");
  ClickAt(ToolCentre(2, cmd::kNextPage));
  // What the node draws, its words too, against its own box.
  EXPECT_EQ(
      Movie("(function(){var e=document.querySelector('.stage .el-button');if(!e)return '';"
            "var b=e.getBoundingClientRect(),r=document.createRange();r.selectNodeContents(e);"
            "var c=r.getBoundingClientRect();"
            "return (c.width===0||(c.left>=b.left-1&&c.top>=b.top-1&&c.right<=b.right+1&&"
            "c.bottom<=b.bottom+1))+' '+JSON.stringify(e.innerText.trim());})()",
            Is("true \"\"")),
      "true \"\"");
}

}  // namespace
}  // namespace kovi::test
