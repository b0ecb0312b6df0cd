// The maker and its real editing movie together, in the real toolkit and web engine: a picture
// imported through the movie's own button (the file dialog answered by the test), moved with the
// real mouse, saved, opened again; New asking to save; the page-template editor's round trip.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>
#include <wx/webview.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DialogAnswerer.h"
#include "Kovidesk/project/RecoveryCopies.h"
#include "Kovidesk/shell/CommandDispatcher.h"
#include "Kovidesk/ui/CommandTable.h"
#include "Kovidesk/ui/EditTempleteDlg.h"
#include "Kovidesk/ui/MainFrame.h"
#include "Kovidesk/ui/NativeBars.h"
#include "Kovidesk/ui/WxModalServices.h"
#include "TempFolder.h"
#include "TestSupport.h"
#include "WebViewScript.h"
#include "language/LanguageChoice.h"
#include "language/Translate.h"
#include "moviehost/ShockwaveFlash.h"
#include "support/GuiSession.h"

namespace kovi::test {
namespace {

namespace fs = std::filesystem;
using ui::CMainFrame;
using ui::ToolkitId;

// The built resources: the real editing movie, template movie and page templates.
fs::path BuiltResources() {
  return fs::path(KOVI_TEST_STAGE_DIR) / "SoftWareResources/FlashResources";
}

void Xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Lets the toolkit take in what the X server has queued for it, without waiting for more.
void TakeInQueuedEvents() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  while (loop->Pending()) loop->Dispatch();
  wxTheApp->ProcessPendingEvents();
}

// The pointer goes there first and the toolkit takes in the move (a slow, instrumented build may
// otherwise see the press before it knows which window is under the pointer), then the click.
void ClickAt(wxPoint point) {
  Xdotool("mousemove " + std::to_string(point.x) + " " + std::to_string(point.y));
  wxPoint seen;
  GuiSession::WaitUntil(
      [&] {
        TakeInQueuedEvents();
        return wxFindWindowAtPointer(seen) != nullptr && seen == point;
      },
      3000);
  Xdotool("click 1");
  TakeInQueuedEvents();
}

// A press, a path of small moves with the toolkit taking each in, and the release.
void DragBy(wxPoint from, wxSize by) {
  Xdotool("mousemove " + std::to_string(from.x) + " " + std::to_string(from.y));
  TakeInQueuedEvents();
  Xdotool("mousedown 1");
  TakeInQueuedEvents();
  constexpr int kSteps = 12;
  for (int step = 1; step <= kSteps; ++step) {
    Xdotool("mousemove " + std::to_string(from.x + by.x * step / kSteps) + " " +
            std::to_string(from.y + by.y * step / kSteps));
    TakeInQueuedEvents();
  }
  Xdotool("mouseup 1");
  TakeInQueuedEvents();
}

// With KOVI_GUIDE_SHOTS naming a folder, the states the user guide shows are photographed there
// (scripts/guide-screenshots.sh); the maker's window sits at the screen's corner.
// The web engine paints after the page has drawn: the picture is taken once the screen's movie
// area shows something and two photographs in a row are alike.
void GuideShot(const char* name) {
  const char* folder = std::getenv("KOVI_GUIDE_SHOTS");
  if (folder == nullptr || *folder == '\0') return;
  const std::string target = std::string(folder) + "/" + name + ".png";
  const std::string shot = "import -window root -crop 1024x712+0+0 +repage ";
  const std::string compare =
      "test \"$(compare -metric AE '" + target + "' '" + target +
      ".new' null: 2>&1)\" = 0 && test \"$(convert '" + target +
      "' -crop 600x400+300+150 -format '%[fx:standard_deviation>0.02]' info:)\" = 1";
  EXPECT_EQ(std::system((shot + "'" + target + "'").c_str()), 0);
  GuiSession::WaitUntil(
      [&] {
        if (std::system((shot + "'" + target + ".new'").c_str()) != 0) return true;
        const bool settled = std::system(compare.c_str()) == 0;
        std::system(("mv '" + target + ".new' '" + target + "'").c_str());
        return settled;
      },
      15000);
}

// The guide's pictures show the maker in the desktop's language, the language of the guide they
// go beside; without pictures to take, a test speaks the source language.
struct GuideLanguage {
  bool started = false;
  GuideLanguage() {
    const char* folder = std::getenv("KOVI_GUIDE_SHOTS");
    if (folder == nullptr || *folder == '\0') return;
    TranslationSetup setup;
    setup.localeFolder = std::string(KOVI_TEST_STAGE_DIR) + "/locale";
    StartTranslations(setup);
    started = true;
  }
  ~GuideLanguage() {
    if (!started) return;
    wxTranslations::Set(nullptr);
    SetTranslateFunction(nullptr);
    SetProgramLanguage(kSourceLanguage);
  }
};

// The file dialogs and questions answered from the test's script; everything else (the template
// editor above all) is the real window.
// Set for the maker started to be killed: its base folder.
constexpr const char* kKilledMakerBase = "KOVI_TEST_KILLED_MAKER_BASE";

class ScriptedDialogs : public ui::CWxModalServices {
 public:
  ScriptedDialogs() : CWxModalServices(nullptr) {}
  bool AskYesNo(const std::string& text, const std::string& /*caption*/) override {
    questions.push_back(text);
    if (yesNo.empty()) return false;
    const bool answer = yesNo.front();
    yesNo.pop_front();
    return answer;
  }
  // With realQuestions the box is the real one, answered by real input.
  Reply Ask(const Question& question) override {
    if (realQuestions) {
      questions.push_back(question.text);
      return CWxModalServices::Ask(question);
    }
    return AskYesNo(question.text, question.caption) ? Reply::Yes : Reply::No;
  }
  std::vector<std::string> ChooseFilesToOpen(const FileDialogSpec& dialog) override {
    dialogs.push_back(dialog.title);
    if (filesToOpen.empty()) return {};
    std::vector<std::string> answer = filesToOpen.front();
    filesToOpen.pop_front();
    return answer;
  }
  std::optional<std::string> ChooseFileToSave(const FileDialogSpec& dialog) override {
    dialogs.push_back(dialog.title);
    if (fileToSave.empty()) return std::nullopt;
    std::string answer = fileToSave.front();
    fileToSave.pop_front();
    return answer;
  }
  void ShowMessage(const std::string& text, MessageIcon, const std::string&) override {
    messages.push_back(text);
  }

  std::deque<bool> yesNo;
  bool realQuestions = false;
  std::deque<std::vector<std::string>> filesToOpen;
  std::deque<std::string> fileToSave;
  std::vector<std::string> questions, dialogs, messages;
};

class EditingSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KOVI_REQUIRE_DISPLAY();
    if (!fs::exists(BuiltResources() / "koviFlashMake.swf")) GTEST_SKIP() << "movies not built";
    if (std::system("xdotool version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  }
  void TearDown() override {
    if (m_frame) m_frame->Destroy();
    GuiSession::WaitUntil([] { return wxTopLevelWindows.IsEmpty(); }, 3000);
  }

  void Start() {
    const fs::path resources = m_paths.ResourcesFolder();
    fs::create_directories(resources);
    for (const char* file : {"koviFlashMake.swf", "koviFlashTemplete.swf"}) {
      fs::copy_file(BuiltResources() / file, resources / file, fs::copy_options::skip_existing);
    }
    fs::copy(BuiltResources() / "pageTemplets", resources / "pageTemplets",
             fs::copy_options::recursive | fs::copy_options::skip_existing);
    for (const char* folder : {"pictureLib", "videos", "audios", "flash", "temp"}) {
      fs::create_directories(resources / folder);
    }
    CShockwaveFlash::SetResourcesFolder(m_paths.ResourcesFolder());
    auto dialogs = std::make_unique<ScriptedDialogs>();
    dialogs->realQuestions = m_realQuestions;
    m_dialogs = dialogs.get();
    m_frame = new CMainFrame(m_paths, ui::StartupRequest{}, std::move(dialogs));
    m_frame->Show();
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->EditingMovieLoaded(); }));
    // The movie has drawn its surface.
    ASSERT_EQ(Movie("String(!!document.querySelector('.stage .page'))",
                    [](auto& v) { return v == "true"; }),
              "true");
  }

  // Waits until the movie has drawn two more frames, so that a photograph shows its last change.
  void MovieDrawn() {
    Movie(
        "(function(){window.koviFrames=0;requestAnimationFrame(function(){"
        "requestAnimationFrame(function(){window.koviFrames=2;});});return '';})()");
    Movie("String(window.koviFrames)", [](auto& v) { return v == "2"; });
  }

  // Runs a script in the editing movie and gives its result as text.
  static std::optional<std::string> Evaluate(wxWebView* view, const std::string& script) {
    return EvaluateScript(view, script);
  }

  // Evaluates the script until its result satisfies the condition (or the time is up); the last
  // result is returned.
  template <class Condition>
  std::string Movie(const std::string& script, Condition condition, int milliseconds = 10000) {
    std::string last;
    GuiSession::WaitUntil(
        [&] {
          last = Evaluate(m_frame->EditFlash()->WebView(), script).value_or("<none>");
          return condition(last);
        },
        milliseconds);
    return last;
  }
  std::string Movie(const std::string& script) {
    return Evaluate(m_frame->EditFlash()->WebView(), script).value_or("<none>");
  }

  // A point inside the movie, from its page coordinates to the screen.
  wxPoint MovieToScreen(double x, double y) {
    return m_frame->EditFlash()->WebView()->ClientToScreen(wxPoint(int(x), int(y)));
  }

  // Centre of the first element matching a selector, on the screen.
  std::optional<wxPoint> CentreOf(const std::string& selector) {
    const std::string found = Movie(
        "(function(){var e=document.querySelector('" + selector +
            "');if(!e)return '';"
            "var r=e.getBoundingClientRect();return (r.left+r.width/2)+','+(r.top+r.height/2);})()",
        [](const std::string& v) { return !v.empty() && v != "<none>"; });
    const size_t comma = found.find(',');
    if (comma == std::string::npos) return std::nullopt;
    return MovieToScreen(std::stod(found.substr(0, comma)), std::stod(found.substr(comma + 1)));
  }

  wxPoint ToolCentre(int bar, int command) {
    const wxRect rect = ui::ToolScreenRect(m_frame->Toolbar(bar), ToolkitId(command));
    EXPECT_FALSE(rect.IsEmpty()) << command;
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
  }

  // "x,y" of the first element of page 0.
  std::string FirstElementPlace() {
    return Movie(
        "(function(){var p=koviEditor.store.doc.pages[0];var e=p&&p.elements[0];"
        "return e?e.x+','+e.y:'';})()");
  }

  std::string MakePicture(const char* name, int width, int height) {
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width, height), 30, 120, 200);
    picture.SetRGB(wxRect(width / 4, height / 4, width / 2, height / 2), 240, 200, 40);
    const std::string path = m_temp.base() + name;
    EXPECT_TRUE(picture.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    return path;
  }

  TempFolder m_temp;
  AppPaths m_paths{BaseFolder()};
  CMainFrame* m_frame = nullptr;
  ScriptedDialogs* m_dialogs = nullptr;
  bool m_realQuestions = false;  // the questions of the next Start are real boxes

 private:
  // The maker killed in the recovery test works in its parent's folder.
  std::string BaseFolder() const {
    const char* given = std::getenv(kKilledMakerBase);
    return given != nullptr ? given : m_temp.base() + "Kovi Maker/";
  }
};

// The maker started in a desktop language within one test; whatever happens, the tests after it
// find the desktop's language and no catalogue.
struct DesktopLanguage {
  ScopedEnv lang{"LANG", ""}, language{"LANGUAGE", ""}, all{"LC_ALL", ""},
      messages{"LC_MESSAGES", ""};
  ~DesktopLanguage() {
    wxTranslations::Set(nullptr);
    SetTranslateFunction(nullptr);
    SetProgramLanguage(kSourceLanguage);
  }
  // The language the maker speaks under the locale.
  std::string Speak(const char* locale) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
    setenv("LANG", locale, 1);
    TranslationSetup setup;
    setup.localeFolder = std::string(KOVI_TEST_STAGE_DIR) + "/locale";
    return StartTranslations(setup);
  }
};

// The maker's language never reaches what it stores: a new magazine saved while the maker speaks
// English has the description a Chinese maker saves, byte for byte.
TEST_F(EditingSurfaceTest, NewMagazineSavedInEnglishHasTheChineseDescription) {
  DesktopLanguage desktop;
  std::string saved[2];
  const char* const languages[] = {"zh_CN.UTF-8", "en_US.UTF-8"};
  for (int index = 0; index < 2; ++index) {
    SCOPED_TRACE(languages[index]);
    ASSERT_EQ(desktop.Speak(languages[index]), index == 0 ? "zh_CN" : "en");
    Start();
    // A page beside the covers, with what the movie puts on a new page.
    m_frame->RunCommand(cmd::kAddPage);
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->PageSelector()->GetCount() == 3u; }));
    const std::string archive = m_temp.base() + "Magazine" + std::to_string(index) + ".kvd";
    m_dialogs->fileToSave.push_back(archive);
    m_frame->RunCommand(cmd::kSave);
    ASSERT_TRUE(GuiSession::WaitUntil(
        [&] { return fs::exists(archive) && !m_frame->Core().Work().Busy(); }));
    EXPECT_TRUE(m_dialogs->messages.empty()) << m_dialogs->messages.front();
    saved[index] = ReadFile(fs::path(m_paths.ResourcesFolder()) / "koviInfo.xml");
    m_frame->Destroy();
    m_frame = nullptr;
    GuiSession::WaitUntil([] { return wxTopLevelWindows.IsEmpty(); }, 3000);
  }
  ASSERT_FALSE(saved[0].empty());
  EXPECT_EQ(saved[1], saved[0]);
}

// The panel chosen on the movie's own rail checks its tool on the maker's edit-type bar, and a
// tool chosen on the bar lights the rail's button.
TEST_F(EditingSurfaceTest, EditTypeBarAndTheMoviesRailAgreeBothWays) {
  Start();
  MovieDrawn();
  auto checked = [&](int command) { return m_frame->Toolbar(1)->GetToolState(ToolkitId(command)); };
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return checked(cmd::kEditPicture); }));
  const struct {
    int type;
    int command;
  } rail[] = {{7, cmd::kEditVideo}, {6, cmd::kEditOrdering}, {10, cmd::kEditText}};
  for (const auto& button : rail) {
    const std::string selector =
        ".rail .rail-btn[data-type=\"" + std::to_string(button.type) + "\"]";
    const std::optional<wxPoint> place = CentreOf(selector);
    ASSERT_TRUE(place) << button.type;
    // The click goes in once the movie has seen the pointer over the button: a press the web
    // engine takes before it knows where the pointer is does not reach the page.
    Xdotool("mousemove " + std::to_string(place->x) + " " + std::to_string(place->y));
    ASSERT_EQ(Movie("String(document.querySelector('" + selector + "').matches(':hover'))",
                    [](auto& v) { return v == "true"; }),
              "true")
        << button.type;
    ClickAt(*place);
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return checked(button.command); })) << button.type;
    EXPECT_FALSE(checked(cmd::kEditPicture)) << button.type;
    EXPECT_EQ(m_frame->Core().EditType(), button.type);
  }
  ClickAt(ToolCentre(1, cmd::kEditFlash));
  EXPECT_EQ(Movie("document.querySelector('.rail .rail-btn.on').dataset.type",
                  [](auto& v) { return v == "13"; }),
            "13");
  EXPECT_TRUE(checked(cmd::kEditFlash));
}

TEST_F(EditingSurfaceTest, PictureImportedMovedSavedAndOpenedAgainKeepsItsPlace) {
  GuideLanguage guideLanguage;
  Start();
  MovieDrawn();
  GuideShot("maker-start");
  const std::string picture = MakePicture("harbour.png", 400, 300);

  // A first page, with the page button under the pointer.
  ClickAt(ToolCentre(2, cmd::kAddPage));
  ASSERT_EQ(Movie("String(koviEditor.store.doc.pages.length)+'/'+koviEditor.store.view.page",
                  [](auto& v) { return v == "1/0"; }),
            "1/0");

  // The picture panel's import button, pressed in the movie, opens the maker's file dialog.
  m_dialogs->filesToOpen.push_back({picture});
  const std::optional<wxPoint> importButton = CentreOf(".panel .btn.primary");
  ASSERT_TRUE(importButton);
  ClickAt(*importButton);
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return !m_dialogs->dialogs.empty(); }));
  EXPECT_EQ(m_dialogs->dialogs.front(), "添加图片");
  EXPECT_TRUE(fs::exists(fs::path(m_paths.ResourcesFolder()) / "pictureLib/harbour.png"));
  // Placed on the page, at its natural size shrunk to the page.
  const std::string path = Movie(
      "(function(){var e=koviEditor.store.doc.pages[0].elements[0];"
      "return e?e.type+' '+e.name+' '+(e.width/e.height).toFixed(2):'';})()",
      [](auto& v) { return v.ends_with("1.33"); });
  EXPECT_EQ(path, "picture pictureLib\\harbour.png 1.33");

  // Moved with the real mouse.
  const std::string before = FirstElementPlace();
  const std::optional<wxPoint> element = CentreOf(".stage .el");
  ASSERT_TRUE(element);
  DragBy(*element, wxSize(60, 40));
  // The place once the drag has ended (the movie has let the pointer go).
  const std::string after = Movie(
      "(function(){var e=koviEditor.store.doc.pages[0].elements[0];"
      "return koviEditor.stage.gesture?'dragging':e.x+','+e.y;})()",
      [&](auto& v) { return v != before && v != "dragging"; });
  ASSERT_NE(after, before) << "the drag did not move the picture";
  MovieDrawn();
  GuideShot("maker-pictures");

  // Saved through the save command and its dialog.
  const std::string archive = m_temp.base() + "Harbour.kvd";
  m_dialogs->fileToSave.push_back(archive);
  m_frame->RunCommand(cmd::kSave);
  // Saving runs off the window's thread: the next command waits for it to end.
  ASSERT_TRUE(
      GuiSession::WaitUntil([&] { return fs::exists(archive) && !m_frame->Core().Work().Busy(); }));
  EXPECT_TRUE(m_dialogs->messages.empty()) << m_dialogs->messages.front();

  // New asks whether to save the magazine first; No clears it.
  m_dialogs->yesNo.push_back(false);
  m_frame->RunCommand(cmd::kNew);
  ASSERT_EQ(m_dialogs->questions.size(), 1u);
  EXPECT_EQ(m_dialogs->questions[0], "是否保存现有杂志？");
  ASSERT_EQ(Movie("String(koviEditor.store.doc.pages.length)", [](auto& v) { return v == "0"; }),
            "0");
  EXPECT_EQ(m_frame->PageSelector()->GetCount(), 2u);

  // Opened again: the page count reaches the page list and the picture is where it was put.
  fs::remove(fs::path(m_paths.ResourcesFolder()) / "pictureLib/harbour.png");
  m_dialogs->filesToOpen.push_back({archive});
  m_frame->RunCommand(cmd::kOpen);
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->PageSelector()->GetCount() == 3; }));
  EXPECT_TRUE(fs::exists(fs::path(m_paths.ResourcesFolder()) / "pictureLib/harbour.png"));
  m_frame->RunCommand(cmd::kNextPage);
  EXPECT_EQ(Movie("(function(){var p=koviEditor.store.doc.pages[0];var e=p&&p.elements[0];"
                  "return e?e.x+','+e.y:'';})()",
                  [&](auto& v) { return v == after; }),
            after);
  // And the picture is drawn from the library.
  EXPECT_EQ(Movie("(function(){var i=document.querySelector('.stage .el img');"
                  "return i&&i.complete&&i.naturalWidth>0?'drawn':'';})()",
                  [](auto& v) { return v == "drawn"; }),
            "drawn");
}

// Clicks the template editor's 确定 once its movie has listed the template's elements.
class TemplateEditorAnswerer : public wxEventFilter {
 public:
  TemplateEditorAnswerer() { wxEvtHandler::AddFilter(this); }
  ~TemplateEditorAnswerer() override { wxEvtHandler::RemoveFilter(this); }
  int listed = 0;
  bool opened = false;
  // Whether the editor covered every window of the maker's below its caption (menus, toolbars,
  // page bar), so nothing of the maker stayed half in view looking usable.
  bool coveredTheMaker = false;
  // The element list as a screen reader names it (its title above is a picture), and its lines.
  std::string listName;
  std::vector<std::string> lines;

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown()) {
      if (auto* dialog = wxDynamicCast(event.GetEventObject(), ui::CEditTempleteDlg)) {
        opened = true;
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        OkWhenListed(dialog);
      }
    }
    return Event_Skip;
  }

 private:
  std::chrono::steady_clock::time_point m_deadline;
  // Looks again on a timer: a chain of CallAfter would keep the loop busy and starve the engine.
  void OkWhenListed(wxWeakRef<ui::CEditTempleteDlg> dialog) {
    m_timer.Bind(wxEVT_TIMER, [this, dialog](wxTimerEvent&) {
      if (!dialog) return m_timer.Stop();
      listed = static_cast<int>(dialog->ElementList()->GetCount());
      auto* bar = dynamic_cast<wxToolBar*>(dialog->GetChildren().GetFirst()->GetData());
      if (listed > 0 && !m_drawn) AskWhetherDrawn(dialog->Flash()->WebView());
      if (listed == 0 || bar == nullptr || !dialog->IsShownOnScreen() || !m_drawn) {
        if (std::chrono::steady_clock::now() < m_deadline) return;
        m_timer.Stop();
        // The editor's movie never listed its elements: the dialog goes, the test fails.
        ADD_FAILURE() << "the template editor listed no element";
        dialog->EndModal(wxID_CANCEL);
        return;
      }
      m_timer.Stop();
      if (auto* maker = dynamic_cast<ZOdivoZirov*>(dialog->GetParent())) {
        coveredTheMaker = dialog->GetScreenRect().Contains(maker->Client()->GetScreenRect());
      }
      listName = ui::AccessibleName(dialog->ElementList()).utf8_string();
      for (const wxString& line : dialog->ElementList()->GetStrings())
        lines.push_back(line.utf8_string());
      GuideShot("template-editor");
      // A GTK toolbar does not tell where its tools are: 确定 is pressed by its id.
      wxCommandEvent press(wxEVT_TOOL, ui::CEditTempleteDlg::kOk);
      press.SetEventObject(bar);
      bar->ProcessWindowEvent(press);
    });
    m_timer.Start(100);
  }
  // Whether the editor's movie has drawn the template's slots on its page (asked without waiting:
  // this runs inside a timer).
  void AskWhetherDrawn(wxWebView* view) {
    if (m_asking) return;
    m_asking = true;
    if (!m_listening) {
      m_listening = true;
      view->Bind(wxEVT_WEBVIEW_SCRIPT_RESULT, [this](wxWebViewEvent& event) {
        m_asking = false;
        if (!event.IsError() && event.GetString() == "drawn") m_drawn = true;
      });
    }
    view->RunScriptAsync(
        "(function(){var s=document.querySelector('.stage');"
        "return s&&s.childElementCount>0?'drawn':'';})()");
  }
  bool m_listening = false;
  bool m_asking = false;
  bool m_drawn = false;
  wxTimer m_timer;
};

TEST_F(EditingSurfaceTest, PageTemplateRoundTripEndsWithTheTemplateDataOnThePage) {
  GuideLanguage guideLanguage;
  Start();
  ClickAt(ToolCentre(2, cmd::kAddPage));
  ASSERT_EQ(Movie("String(koviEditor.store.doc.pages.length)", [](auto& v) { return v == "1"; }),
            "1");
  ClickAt(ToolCentre(1, cmd::kEditPageTemplate));
  const std::optional<wxPoint> card = CentreOf(".templet-card");
  ASSERT_TRUE(card) << "the page-template panel lists no template";

  // What the maker sends the movie, recorded on the way in.
  Movie(
      "(function(){var k=window.kovi,set=k.setVariable;k.received=[];"
      "k.setVariable=function(n,v){k.received.push(n+'='+v);return set.apply(k,arguments);};"
      "return 'ok';})()");
  TemplateEditorAnswerer answerer;
  ClickAt(*card);
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return answerer.opened; }));
  // The editor closed with OK and its data came back to the page as "onAddTempletData".
  const std::string filled = Movie(
      "(function(){var e=koviEditor.store.doc.pages[0].elements.filter(function(x){"
      "return x.type==='pageTemplet';})[0];return e?String(JSON.stringify(e).length):'';})()",
      [](auto& v) { return !v.empty() && v != "<none>"; });
  EXPECT_GT(answerer.listed, 0);
  EXPECT_TRUE(answerer.coveredTheMaker);
  EXPECT_EQ(answerer.listName, Tr(N_("页面元素")));
  EXPECT_TRUE(GuiSession::WaitUntil([] {
    for (wxWindow* window : wxTopLevelWindows) {
      if (wxDynamicCast(window, ui::CEditTempleteDlg)) return false;
    }
    return true;
  }));
  EXPECT_NE(filled, "");
  EXPECT_EQ(
      Movie(
          "String(window.kovi.received.some(function(r){"
          "return "
          "r.indexOf('clsCommunicateToVc.addFile=<command><name>onAddTempletData</name>')===0;}))",
          [](auto& v) { return v == "true"; }),
      "true");
}

// Our templates keep their slot names in Chinese; an English maker lists them in English.
TEST_F(EditingSurfaceTest, AnEnglishMakerListsOurTemplatesElementsInEnglish) {
  DesktopLanguage desktop;
  ASSERT_EQ(desktop.Speak("en_US.UTF-8"), "en");
  Start();
  ClickAt(ToolCentre(1, cmd::kEditPageTemplate));
  // The first template of the list, the classic cover.
  const std::optional<wxPoint> card = CentreOf(".templet-card");
  ASSERT_TRUE(card) << "the page-template panel lists no template";
  TemplateEditorAnswerer answerer;
  ClickAt(*card);
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return answerer.opened; }));
  // Back on the page, the template data holds the names as the template file writes them.
  EXPECT_EQ(Movie("String(JSON.stringify(koviEditor.store.doc).indexOf('封面图片')>=0)",
                  [](auto& v) { return v == "true"; }),
            "true");
  EXPECT_EQ(answerer.lines,
            (std::vector<std::string>{"Cover picture", "Masthead shade", "Magazine name", "Issue",
                                      "Headline shade", "Cover headline", "Cover lines"}));
}

TEST_F(EditingSurfaceTest, AQuestionClosedWithoutAnAnswerKeepsThePages) {
  Start();
  ClickAt(ToolCentre(2, cmd::kAddPage));
  ASSERT_EQ(Movie("String(koviEditor.store.doc.pages.length)", [](auto& v) { return v == "1"; }),
            "1");
  // The movie has told the maker that it holds changes not yet saved.
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->Core().IsModified(); }));

  m_dialogs->realQuestions = true;
  // The first box is closed with the Escape key pressed on it, the next as its title bar's close
  // button does (a close request); neither is answered.
  int closed = 0;
  DialogAnswerer closer;
  closer.ActInstead([&closed](wxDialog& dialog) {
    if (closed++ == 0) {
      // The pointer on the box's text (no button), a click to be sure it has the keyboard, Escape.
      const wxRect box = dialog.GetScreenRect();
      ClickAt(wxPoint(box.x + box.width / 2, box.y + 30));
      Xdotool("key Escape");
    } else {
      dialog.Close();
    }
  });
  m_frame->RunCommand(cmd::kNew);
  EXPECT_EQ(closed, 1);
  m_frame->RunCommand(cmd::kOpen);
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(m_dialogs->questions,
            (std::vector<std::string>{"是否保存现有杂志？", "是否保存现有杂志？"}));
  EXPECT_TRUE(m_dialogs->dialogs.empty()) << "no open dialog after a question closed";
  // The page is still there, in the movie and in the maker's page list.
  EXPECT_EQ(Movie("String(koviEditor.store.doc.pages.length)"), "1");
  EXPECT_EQ(m_frame->PageSelector()->GetCount(), 3u);
  EXPECT_TRUE(m_frame->Core().IsModified());
}

// The maker that is killed: it adds a page with the pointer, waits for its recovery copy, says so
// and waits to be killed. Run only by the test below.
TEST_F(EditingSurfaceTest, KilledMakerRole) {
  if (std::getenv(kKilledMakerBase) == nullptr) GTEST_SKIP() << "started by the recovery test only";
  Start();
  ClickAt(ToolCentre(2, cmd::kAddPage));
  ASSERT_EQ(Movie("String(koviEditor.store.doc.pages.length)", [](auto& v) { return v == "1"; }),
            "1");
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->Core().Recovery().HasCopy(); }, 20000));
  WriteFile(m_paths.BaseFolder() + "copied", "yes");
  GuiSession::WaitUntil([] { return false; }, 120000);
}

TEST_F(EditingSurfaceTest, MakerKilledWhileEditingOffersItsWorkAtTheNextStart) {
  const std::string base = m_paths.BaseFolder();
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  setenv(kKilledMakerBase, base.c_str(), 1);
  const pid_t child = fork();
  if (child == 0) {
    execl(self.c_str(), self.c_str(), "--gtest_filter=EditingSurfaceTest.KilledMakerRole", nullptr);
    _exit(127);
  }
  unsetenv(kKilledMakerBase);
  ASSERT_GE(child, 0);
  const bool copied = GuiSession::WaitUntil([&] { return fs::exists(base + "copied"); }, 90000);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(copied) << "the killed maker never kept a recovery copy";
  ASSERT_TRUE(WIFSIGNALED(status));

  // The next start asks, and 恢复 clicked with the pointer brings the page back as unsaved work.
  DialogAnswerer answerer;
  m_realQuestions = true;
  Start();
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return !answerer.asked.empty(); }, 10000));
  ASSERT_EQ(m_dialogs->questions.size(), 1u);
  EXPECT_NE(m_dialogs->questions[0].find("未保存的新杂志"), std::string::npos)
      << m_dialogs->questions[0];
  EXPECT_EQ(Movie("String(koviEditor.store.doc.pages.length)+' '+koviEditor.store.modified",
                  [](auto& v) { return v == "1 true"; }),
            "1 true");
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return m_frame->PageSelector()->GetCount() == 3u; }));
  EXPECT_TRUE(m_frame->Core().IsModified());
  // The copy is the running maker's own now, until the work is saved.
  EXPECT_TRUE(m_frame->Core().Recovery().HasCopy());
}

}  // namespace
}  // namespace kovi::test
