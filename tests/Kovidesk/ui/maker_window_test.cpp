// The maker's window in the real toolkit and web engine, with a test movie at the editing movie's
// place: start-up, the movie's questions answered with the pointer, the page selector, arrows and
// edit-type marks under real input, the exit question, and a project named on the command line.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>
#include <wx/webview.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "DialogAnswerer.h"
#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/publish/PublishSettings.h"
#include "Kovidesk/shell/CommandDispatcher.h"
#include "Kovidesk/shell/PageSelector.h"
#include "Kovidesk/ui/CommandTable.h"
#include "Kovidesk/ui/ConversionBar.h"
#include "Kovidesk/ui/MainFrame.h"
#include "Kovidesk/ui/MyControlButton.h"
#include "Kovidesk/ui/NativeBars.h"
#include "Kovidesk/ui/NotificationPopup.h"
#include "Kovidesk/ui/PdfImportDialog.h"
#include "Kovidesk/ui/ProgressWindow.h"
#include "Kovidesk/ui/QuestionDialog.h"
#include "Kovidesk/ui/ReleaseDialog.h"
#include "Kovidesk/ui/ThreadedWork.h"
#include "Kovidesk/ui/WxModalServices.h"
#include "Kovithreads/ThreadMessages.h"
#include "TempFolder.h"
#include "TestSupport.h"
#include "fakes/CancelGate.h"
#include "fakes/RecordingFrame.h"
#include "fakes/RecordingMovie.h"
#include "fakes/RecordingWorker.h"
#include "fakes/ScriptedUi.h"
#include "language/LanguageChoice.h"
#include "language/Translate.h"
#include "moviehost/ShockwaveFlash.h"
#include "support/GuiSession.h"

namespace kovi::test {
namespace {

namespace fs = std::filesystem;
using ui::CMainFrame;
using ui::ToolkitId;

// Real input: the pointer moves to a point of the screen and clicks there.
// The pointer goes there first and the toolkit takes in the move (a slow, instrumented build may
// otherwise see the press before it knows which window is under the pointer), then the click.
void ClickAt(wxPoint point) {
  const std::string move =
      "xdotool mousemove " + std::to_string(point.x) + " " + std::to_string(point.y);
  ASSERT_EQ(std::system(move.c_str()), 0) << move;
  wxPoint seen;
  GuiSession::WaitUntil([&] { return wxFindWindowAtPointer(seen) != nullptr && seen == point; },
                        3000);
  ASSERT_EQ(std::system("xdotool click 1"), 0);
}

// The window's own runner, the work behind a CancelGate.
class GatedWork : public IBackgroundWork {
 public:
  explicit GatedWork(IModalServices& ui) : m_inner(ui) {}
  bool Busy() const override { return m_inner.Busy(); }
  bool Start(const std::string& text, Work work, Finish finish) override {
    return m_inner.Start(
        text,
        [work](IModalServices& worker) {
          CancelGate gate(worker);
          work(gate);
        },
        std::move(finish));
  }
  void WhenIdle(std::function<void()> then) override { m_inner.WhenIdle(std::move(then)); }
  void CancelAndWait() override { m_inner.CancelAndWait(); }

 private:
  ui::CThreadedWork m_inner;
};

class MakerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { KOVI_REQUIRE_DISPLAY(); }
  void TearDown() override {
    if (m_frame) m_frame->Destroy();
    GuiSession::WaitUntil([] { return wxTopLevelWindows.IsEmpty(); }, 3000);
  }

  // A base folder with the resource folders and the test movie as the editing movie.
  void MakeBase(bool askAtStart) {
    const fs::path resources = m_paths.ResourcesFolder();
    for (const char* folder : {"pictureLib", "videos", "audios", "buttonTempletes",
                               "videoTemplates", "pageTemplets", "flash", "temp"}) {
      fs::create_directories(resources / folder);
    }
    std::string movie =
        ReadFile(fs::path(KOVI_TEST_SOURCE_DIR) / "tests/Kovidesk/ui/TestEditingMovie.html");
    movie.replace(movie.find("ASK_AT_START"), 12, askAtStart ? "yes" : "no");
    WriteFile(m_paths.EditingMovie(), movie);
  }

  void Start(bool askAtStart, ui::StartupRequest request = {}) {
    MakeBase(askAtStart);
    CShockwaveFlash::SetResourcesFolder(m_paths.ResourcesFolder());
    m_frame = new CMainFrame(m_paths, request);
    m_frame->Show();
    ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->EditingMovieLoaded(); }));
  }

  // The variables the movie has received, as "name=value", read from the page.
  std::vector<std::string> MovieReceived() {
    wxWebView* view = m_frame->EditFlash()->WebView();
    std::optional<wxString> result;
    int tag = 0;  // tells this script's result from those of the host's own scripts
    auto handler = [&](wxWebViewEvent& event) {
      if (event.GetClientData() == &tag)
        result = event.GetString();
      else
        event.Skip();
    };
    view->Bind(wxEVT_WEBVIEW_SCRIPT_RESULT, handler);
    view->RunScriptAsync(
        "window.kovi.received.map(function (p) { return p[0] + '=' + p[1]; })"
        ".join('\\n')",
        &tag);
    GuiSession::WaitUntil([&] { return result.has_value(); });
    view->Unbind(wxEVT_WEBVIEW_SCRIPT_RESULT, handler);
    std::vector<std::string> lines;
    if (!result) return lines;
    wxStringTokenizer tokens(*result, "\n");
    while (tokens.HasMoreTokens()) lines.push_back(tokens.GetNextToken().utf8_string());
    return lines;
  }

  bool MovieReceivedLine(const std::string& line) {
    bool found = false;
    GuiSession::WaitUntil(
        [&] {
          for (const std::string& got : MovieReceived()) found = found || got == line;
          return found;
        },
        8000);
    if (!found) {
      std::string got;
      for (const std::string& line : MovieReceived()) got += line + "; ";
      ADD_FAILURE() << "the movie did not get " << line << "; it got: " << got;
    }
    return found;
  }

  wxPoint ToolCentre(int bar, int command) {
    const wxRect rect = ui::ToolScreenRect(m_frame->Toolbar(bar), ToolkitId(command));
    EXPECT_FALSE(rect.IsEmpty()) << command;
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
  }

  // True when the web view answers a script: the window's thread is free to serve it.
  bool MovieAnswers() {
    wxWebView* view = m_frame->EditFlash()->WebView();
    bool answered = false;
    int tag = 0;
    auto handler = [&](wxWebViewEvent& event) {
      if (event.GetClientData() == &tag)
        answered = event.GetString() == "2";
      else
        event.Skip();
    };
    view->Bind(wxEVT_WEBVIEW_SCRIPT_RESULT, handler);
    view->RunScriptAsync("1 + 1", &tag);
    GuiSession::WaitUntil([&] { return answered; }, 5000);
    view->Unbind(wxEVT_WEBVIEW_SCRIPT_RESULT, handler);
    return answered;
  }

  // Pictures of random bytes (which no packing shrinks), megabytes each, in the picture library;
  // the description that shows them.
  std::string MakeBigProject(int pictures, int megabytes) {
    std::string description = "<magazine><coverPage letfBg=\"\" rightBg=\"\" musicBg=\"\">";
    for (int i = 0; i < pictures; ++i) {
      const std::string name = "big" + std::to_string(i) + ".jpg";
      const fs::path file = fs::path(m_paths.ResourcesFolder()) / "pictureLib" / name;
      const std::string make =
          "head -c " + std::to_string(megabytes) + "M /dev/urandom > '" + file.string() + "'";
      EXPECT_EQ(std::system(make.c_str()), 0) << make;
      description += "<element elementType=\"picture\"><commonAttribute name=\"pictureLib\\" +
                     name + "\"/></element>";
    }
    return description + "</coverPage></magazine>";
  }

  // The save as the movie's answer to the save command starts it.
  void StartSave(const std::string& path, const std::string& description) {
    m_frame->Core().ProjectFlows().StartSave(path, description);
  }

  // Where the author keeps magazines: a folder of its own, so that a stray file shows.
  fs::path MagazinesFolder() {
    const fs::path folder = fs::path(m_temp.base()) / "magazines";
    fs::create_directories(folder);
    return folder;
  }

  ui::CProgressWindow* ProgressWindow() { return m_frame->Dialogs().ProgressWindow(); }

  // Names in a folder, sorted.
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  bool ToolChecked(int command) { return m_frame->Toolbar(1)->GetToolState(ToolkitId(command)); }

  wxWindow* PageButton(int command) { return m_frame->FindWindow(ToolkitId(command)); }

  TempFolder m_temp;
  AppPaths m_paths{m_temp.base() + "Kovi Maker/"};
  CMainFrame* m_frame = nullptr;
  RecordingWorker::Record m_worker;  // read by the frame's worker until the frame is gone
};

TEST_F(MakerWindowTest, StartsWithItsBarsAndTheMovieAsksAQuestionAnsweredWithThePointer) {
  DialogAnswerer answerer;
  answerer.Answer(wxID_YES);
  Start(/*askAtStart=*/true);
  EXPECT_EQ(m_frame->GetTitle().utf8_string(), "Kovi - 制作器");
  EXPECT_EQ(m_frame->GetRect(), wxRect(0, 0, 1024, 712));
  EXPECT_EQ(m_frame->MenuCommandBar()->GetMenuCount(), 6u);
  EXPECT_EQ(m_frame->Toolbar(1)->GetToolsCount(), 13u);

  // The question came inside the movie's FSCommand; Yes went back as a variable, and the movie
  // answered with a page count that rebuilt the selector.
  ASSERT_TRUE(MovieReceivedLine(std::string(var::kMessageDecideReturn) + "=yes"));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return m_frame->PageSelector()->GetCount() == 5; }));
  EXPECT_EQ(m_frame->PageSelector()->GetString(3).utf8_string(), "第 3 页");
  EXPECT_EQ(m_frame->PageSelector()->GetSelection(), 0);
  ASSERT_EQ(answerer.asked.size(), 1u);
  EXPECT_EQ(answerer.asked[0].utf8_string(), kMakerTitle);
}

// In English the standard bar's labels are wider than the window: the last tools show their
// pictures alone, keep their names for screen readers, and none hides behind the overflow arrow;
// a wider window gives the labels back.
TEST_F(MakerWindowTest, StandardBarFitsTheWindowInALanguageWithLongerWords) {
  struct English {
    ScopedEnv language{"LANGUAGE", "en"};
    English() {
      TranslationSetup setup;
      setup.localeFolder = std::string(KOVI_TEST_STAGE_DIR) + "/locale";
      StartTranslations(setup);
    }
    ~English() {
      wxTranslations::Set(nullptr);
      SetTranslateFunction(nullptr);
      SetProgramLanguage(kSourceLanguage);
    }
  } english;
  Start(/*askAtStart=*/false);
  wxToolBar* bar = m_frame->Toolbar(0);
  ASSERT_EQ(bar->GetToolShortHelp(ToolkitId(cmd::kExit)).utf8_string(), "Quit");
  const int tools[] = {cmd::kNew,     cmd::kUndo, cmd::kPreviewPage,
                       cmd::kPublish, cmd::kHelp, cmd::kExit};
  auto allShown = [&] {
    return std::all_of(std::begin(tools), std::end(tools),
                       [&](int tool) { return ui::ToolShown(bar, ToolkitId(tool)); });
  };
  EXPECT_TRUE(GuiSession::WaitUntil(allShown)) << "a tool is behind the overflow arrow";
  const int pictureOnly = ui::ToolScreenRect(bar, ToolkitId(cmd::kExit)).width;

  m_frame->SetSize(wxSize(1270, 712));
  EXPECT_TRUE(GuiSession::WaitUntil([&] {
    return ui::ToolScreenRect(bar, ToolkitId(cmd::kExit)).width > pictureOnly + 10;
  })) << "Quit's label did not come back in a wide window";
  EXPECT_TRUE(allShown());
}

TEST_F(MakerWindowTest, PageSelectorArrowsAndEditMarksFollowThePointer) {
  DialogAnswerer answerer;
  answerer.Answer(wxID_OK);
  Start(/*askAtStart=*/false);
  wxChoice* selector = m_frame->PageSelector();
  // Every label the list can hold fits: the control is as wide as one holding only that label
  // would want to be.
  for (const std::string& label :
       {std::string("第 6 页"), std::string("第 999 页"), std::string(kCoverLabel),
        CPageSelector::PageLabel(kMaxPageCount)}) {
    const wxString text = wxString::FromUTF8(label);
    auto* holding =
        new wxChoice(m_frame->Client(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 1, &text);
    EXPECT_GE(selector->GetSize().x, holding->GetBestSize().x) << label;
    holding->Destroy();
  }
  // The toolbar gives it that width.
  EXPECT_EQ(selector->GetSize().x, selector->GetMinSize().x);
  ASSERT_EQ(selector->GetCount(), 2u);

  // The cover cannot be removed: a message box, answered with its OK button.
  ClickAt(ToolCentre(2, cmd::kRemovePage));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return answerer.asked.size() == 1; }));
  EXPECT_EQ(selector->GetCount(), 2u);

  ClickAt(ToolCentre(2, cmd::kAddPage));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return selector->GetCount() == 3; }));
  EXPECT_EQ(selector->GetSelection(), 1);
  EXPECT_EQ(selector->GetStringSelection().utf8_string(), "第 1 页");
  EXPECT_TRUE(MovieReceivedLine(std::string(var::kCurrentPage) + "=addOne"));

  ClickOn(PageButton(cmd::kPreviousPage));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return selector->GetSelection() == 0; }));
  EXPECT_TRUE(MovieReceivedLine(std::string(var::kCurrentPage) + "=coverPage"));
  ClickOn(PageButton(cmd::kNextPage));
  ClickOn(PageButton(cmd::kNextPage));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return selector->GetSelection() == 2; }));
  EXPECT_EQ(selector->GetStringSelection().utf8_string(), "封底");
  EXPECT_TRUE(MovieReceivedLine(std::string(var::kCurrentPage) + "=backCover"));

  // Edit types: the picture mark at start, the text mark after a click, and after the movie's
  // own "onReeditText" although nothing was sent for it.
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return ToolChecked(cmd::kEditPicture); }));
  ClickAt(ToolCentre(1, cmd::kEditText));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return ToolChecked(cmd::kEditText); }));
  EXPECT_FALSE(ToolChecked(cmd::kEditPicture));
  EXPECT_TRUE(MovieReceivedLine(std::string(var::kEditType) + "=10"));
  ClickAt(ToolCentre(1, cmd::kEditFlash));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return ToolChecked(cmd::kEditFlash); }));
  m_frame->EditFlash()->WebView()->RunScriptAsync("window.kovi.fscommand('onReeditText', '')");
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return ToolChecked(cmd::kEditText); }));
  EXPECT_FALSE(ToolChecked(cmd::kEditFlash));
  // A disabled tool does nothing under the pointer. The picture tool clicked after it is taken,
  // and the camera's click came before that one.
  const std::string pictureLine =
      std::string(var::kEditType) + "=" + std::to_string(edittype::kPicture.id);
  const auto timesSent = [&](const std::string& line) {
    const std::vector<std::string> received = MovieReceived();
    return std::count(received.begin(), received.end(), line);
  };
  const auto picturesBefore = timesSent(pictureLine);
  ClickAt(ToolCentre(1, cmd::kEditCamera));
  ClickAt(ToolCentre(1, cmd::kEditPicture));
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return ToolChecked(cmd::kEditPicture); }));
  ASSERT_TRUE(
      GuiSession::WaitUntil([&] { return timesSent(pictureLine) == picturesBefore + 1; }, 8000));
  EXPECT_FALSE(ToolChecked(cmd::kEditCamera));
  EXPECT_EQ(timesSent(std::string(var::kEditType) + "=" + std::to_string(edittype::kCamera.id)), 0);
  EXPECT_EQ(m_frame->Core().EditType(), edittype::kPicture.id);
}

TEST_F(MakerWindowTest, NotificationShowsOneAtATimeAndAClickClosesIt) {
  Start(/*askAtStart=*/false);
  ui::CNotificationPopup* popup = m_frame->Popup();
  m_frame->ShowNotification("开始转换视频文件", "请稍等！");
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return popup->IsShownOnScreen(); }));
  EXPECT_EQ(popup->GetClientSize(), wxSize(170, 70));
  EXPECT_TRUE(m_frame->GetScreenRect().Contains(popup->GetScreenRect()));
  m_frame->ShowNotification("开始获取FLASH文件信息", "请稍等！");
  EXPECT_EQ(popup->Title().utf8_string(), "开始转换视频文件");
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return !popup->IsFadingIn(); }));
  ClickOn(popup);
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return !popup->IsShown(); }));
  m_frame->ShowNotification("开始获取FLASH文件信息", "请稍等！");
  EXPECT_TRUE(popup->IsShown());
  EXPECT_EQ(popup->Title().utf8_string(), "开始获取FLASH文件信息");
}

TEST_F(MakerWindowTest, ClosingAsksAndNoKeepsTheMakerRunning) {
  DialogAnswerer answerer;
  Start(/*askAtStart=*/false);
  wxWeakRef<CMainFrame> frame(m_frame);
  answerer.Answer(wxID_NO);
  m_frame->Close();  // the window manager's close
  ASSERT_TRUE(GuiSession::Settle());
  ASSERT_TRUE(frame);
  EXPECT_TRUE(m_frame->IsShown());
  m_frame->RunCommand(cmd::kExit);  // 退出
  ASSERT_TRUE(GuiSession::Settle());
  ASSERT_TRUE(frame);
  ASSERT_EQ(answerer.asked.size(), 2u);
  // Alt+F4 typed over the frame's bars (no window manager here takes it first).
  const wxRect bar = m_frame->MenuCommandBar()->GetScreenRect();
  const std::string over = "xdotool mousemove " + std::to_string(bar.GetRight() - 4) + " " +
                           std::to_string(bar.y + bar.height / 2);
  ASSERT_EQ(std::system(over.c_str()), 0) << over;
  m_frame->Raise();
  ASSERT_EQ(std::system("xdotool key alt+F4"), 0);
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return answerer.asked.size() == 3u; }, 5000));
  ASSERT_TRUE(GuiSession::Settle());
  ASSERT_TRUE(frame);
  EXPECT_TRUE(m_frame->IsShown());

  answerer.Answer(wxID_YES);
  m_frame->Close();
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return !frame; }));
  m_frame = nullptr;
  EXPECT_EQ(answerer.asked.size(), 4u);
}

// A video being converted shows in the strip under the surface with its progress; the strip's
// button, clicked with the pointer, gives the conversion up, and the strip goes.
TEST_F(MakerWindowTest, ConversionStripShowsProgressAndItsButtonGivesTheConversionUp) {
  RecordingWorker::Record& worker = m_worker;
  Start(/*askAtStart=*/false);
  CConversionJobs& jobs = m_frame->Core().Jobs();
  jobs.SetWorkerFactory([&worker](threads::IReplyTarget&) {
    return std::make_unique<RecordingWorker>(worker, true);
  });
  ui::CConversionBar* bar = m_frame->ConversionBar();
  EXPECT_FALSE(bar->IsShown());
  const fs::path clip = fs::path(m_temp.base()) / "harbour.avi";
  WriteFile(clip, "video");
  jobs.SubmitVideoImport(clip.string());
  const int32_t id = jobs.LastJobId();
  m_frame->UpdateConversionBar();
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return bar->IsShownOnScreen(); }));
  EXPECT_EQ(bar->Text().utf8_string(), "正在转换视频：harbour.avi");
  EXPECT_GE(bar->GetSize().y, bar->CancelButton()->GetSize().y);
  m_frame->OnWorkerProgress(id, 420);
  EXPECT_EQ(bar->Text().utf8_string(), "正在转换视频：harbour.avi  42%");

  ClickOn(bar->CancelButton());
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return !worker.cancelled.empty(); }));
  EXPECT_EQ(worker.cancelled, std::vector<int32_t>{id});
  EXPECT_TRUE(GuiSession::WaitUntil([&] { return !bar->IsShown(); }));
  // The worker's answers to the given-up job end it without a word to the movie.
  m_frame->OnWorkerReply(threads::WM_VIDEO_PICTURE_MADE, id);
  m_frame->OnWorkerReply(threads::WM_VIDEO_CONVERTED, id);
  EXPECT_TRUE(jobs.VideoJobs().empty());
}

// A save of some hundred megabytes runs off the window's thread: the window keeps serving the
// movie, the commands are disabled, the progress window shows, and its 取消, clicked with the
// pointer, leaves the old magazine byte for byte with nothing beside it. The window answers the
// pointer again afterwards.
TEST_F(MakerWindowTest, ABigSaveIsCancelledWithThePointerAndKeepsTheOldMagazine) {
  DialogAnswerer answerer;
  answerer.Answer(wxID_OK);
  Start(/*askAtStart=*/false);
  const fs::path folder = MagazinesFolder();
  const std::string magazine = (folder / "Spring.kvd").string();
  // Yesterday's magazine, saved through the same window.
  StartSave(magazine, "<magazine/>");
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return !m_frame->Core().Work().Busy(); }));
  ASSERT_EQ(Names(folder), std::vector<std::string>{"Spring.kvd"});
  const std::string yesterday = ReadFile(magazine);
  ASSERT_FALSE(yesterday.empty());

  const std::string description = MakeBigProject(3, 100);
  m_frame->Core().SetBackgroundWork(std::make_unique<GatedWork>(m_frame->Core().Ui()));
  StartSave(magazine, description);
  ASSERT_TRUE(m_frame->Core().Work().Busy());
  ASSERT_TRUE(GuiSession::WaitUntil([&] {
    return ProgressWindow() != nullptr && ProgressWindow()->CancelButton()->IsShownOnScreen();
  }));
  EXPECT_TRUE(MovieAnswers());
  for (int command : {cmd::kSave, cmd::kOpen, cmd::kNew, cmd::kPublish, cmd::kAddPage}) {
    EXPECT_FALSE(m_frame->StateOf(command).enabled) << command;
  }
  EXPECT_EQ(ProgressWindow()->CancelButton()->GetLabel().utf8_string(), ui::kCancelLabel);

  ClickOn(ProgressWindow()->CancelButton());
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return !m_frame->Core().Work().Busy(); }));
  EXPECT_EQ(ProgressWindow(), nullptr);
  // The keyboard is back in the maker's window, for its shortcuts.
  EXPECT_TRUE(GuiSession::WaitUntil([&] {
    wxWindow* focus = wxWindow::FindFocus();
    return focus && wxGetTopLevelParent(focus) == m_frame;
  })) << "nothing in the maker's window holds the keyboard";
  EXPECT_TRUE(ReadFile(magazine) == yesterday) << "the old magazine changed";
  EXPECT_EQ(Names(folder), std::vector<std::string>{"Spring.kvd"});
  EXPECT_FALSE(fs::exists(m_paths.StagingFolder()));
  for (const std::string& name : Names(m_paths.ResourcesFolder())) {
    EXPECT_EQ(name.find("MakeData"), std::string::npos) << name;
  }
  EXPECT_TRUE(answerer.asked.empty());  // a cancel is no failure to report

  // The window answers the pointer again.
  const unsigned pages = m_frame->PageSelector()->GetCount();
  ClickAt(ToolCentre(2, cmd::kAddPage));
  EXPECT_TRUE(
      GuiSession::WaitUntil([&] { return m_frame->PageSelector()->GetCount() == pages + 1; }));
  EXPECT_TRUE(MovieReceivedLine(std::string(var::kCurrentPage) + "=addOne"));
}

// Closing the maker while it saves asks first; Yes gives the save up and the maker closes with the
// old magazine as it was and nothing beside it.
TEST_F(MakerWindowTest, ClosingDuringASaveGivesItUpCleanly) {
  DialogAnswerer answerer;
  answerer.Answer(wxID_YES);
  Start(/*askAtStart=*/false);
  const fs::path folder = MagazinesFolder();
  const std::string magazine = (folder / "Spring.kvd").string();
  WriteFile(magazine, "the magazine saved yesterday");
  const std::string description = MakeBigProject(1, 50);
  m_frame->Core().SetBackgroundWork(std::make_unique<GatedWork>(m_frame->Core().Ui()));
  StartSave(magazine, description);
  ASSERT_TRUE(m_frame->Core().Work().Busy());

  wxWeakRef<CMainFrame> frame(m_frame);
  m_frame->Close();
  ASSERT_TRUE(GuiSession::WaitUntil([&] { return !frame; }));
  m_frame = nullptr;
  ASSERT_EQ(answerer.texts.size(), 1u);
  EXPECT_EQ(answerer.texts[0].utf8_string(), ui::kStopWorkQuestion);
  EXPECT_EQ(ReadFile(magazine), "the magazine saved yesterday");
  EXPECT_EQ(Names(folder), std::vector<std::string>{"Spring.kvd"});
  EXPECT_FALSE(fs::exists(m_paths.StagingFolder()));
}

TEST_F(MakerWindowTest, ProjectNamedOnTheCommandLineIsOpened) {
  // A project saved by another maker.
  TempFolder other;
  AppPaths otherPaths(other.base());
  const char* description = "<magazine><coverPage letfBg=\"pictureLib\\c.jpg\"/></magazine>";
  WriteFile(fs::path(otherPaths.ResourcesFolder()) / "pictureLib/c.jpg", "cover picture");
  const std::string archive = other.base() + "Spring.kvd";
  {
    ScriptedUi ui;
    RecordingFrame frame;
    RecordingMovie movie;
    CMainFrameCore core(otherPaths, ui, frame);
    core.AttachEditFlash(&movie);
    ui.fileToSave.push_back(archive);
    core.OnCommand(cmd::kSave);
    core.Commands().OnFSCommand("onSaveKovi", description);
    ASSERT_TRUE(fs::exists(archive));
  }

  Start(/*askAtStart=*/false, ui::ReadStartupArguments({archive}));
  EXPECT_EQ(ReadFile(m_paths.KoviInfoFile()), description);
  EXPECT_EQ(ReadFile(fs::path(m_paths.ResourcesFolder()) / "pictureLib/c.jpg"), "cover picture");
  EXPECT_EQ(m_frame->Core().MagazinePath(), archive);
  EXPECT_TRUE(MovieReceivedLine(std::string(var::kOperateType) + "=onFileOpen"));
}

// The publish settings dialog under real input: confirming without a name is refused with its
// message and the dialog stays; the browse button fills the name from the save dialog; the wheel
// over the first list chooses a category; confirming hands the settings back.
// Every button, field and list under a window has a name a screen reader reads: its label, the
// text beside it, or one given to a button that shows only a picture.
void ExpectNamedControls(wxWindow* window) {
  for (wxWindow* child : window->GetChildren()) {
    if (dynamic_cast<wxAnyButton*>(child) != nullptr ||
        dynamic_cast<wxTextCtrl*>(child) != nullptr || dynamic_cast<wxChoice*>(child) != nullptr) {
      EXPECT_NE(ui::AccessibleName(child), "") << "control " << child->GetId() << " has no name";
    }
    ExpectNamedControls(child);
  }
}

TEST(ReleaseDialogTest, RefusesAnEmptyNameThenHandsBackWhatTheAuthorChose) {
  KOVI_REQUIRE_DISPLAY();
  TempFolder folder;
  ScriptedUi ui;
  const std::string target = folder.base() + "Spring";
  ui.fileToSave.push_back(target);
  auto* dialog = new ui::CReleaseDialog(nullptr, ui);
  auto* confirm = dialog->FindWindow(ui::CReleaseDialog::kConfirm);
  auto* browse = dialog->FindWindow(ui::CReleaseDialog::kBrowseFileName);
  auto* name = wxDynamicCast(dialog->FindWindow(ui::CReleaseDialog::kFileName), wxTextCtrl);
  auto* firstLevel = wxDynamicCast(dialog->FindWindow(ui::CReleaseDialog::kFirstLevel), wxChoice);
  ASSERT_TRUE(confirm && browse && name && firstLevel);
  ExpectNamedControls(dialog);
  EXPECT_EQ(ui::AccessibleName(name).utf8_string(), "文件名");
  std::vector<std::string> failures;
  dialog->CallAfter([&] {
    auto step = [&](bool done, const char* what) {
      if (!done) failures.push_back(what);
      return done;
    };
    const bool ok =
        step(GuiSession::WaitUntil([&] { return confirm->IsShownOnScreen(); }), "dialog shown") &&
        (ClickOn(confirm), step(GuiSession::WaitUntil([&] { return !ui.messages.empty(); }, 5000),
                                "empty name refused")) &&
        (ClickOn(browse),
         step(GuiSession::WaitUntil([&] { return name->GetValue().utf8_string() == target; }, 5000),
              "name from the save dialog"));
    if (ok) {
      const wxRect list = firstLevel->GetScreenRect();
      const std::string over = "xdotool mousemove " + std::to_string(list.x + list.width / 2) +
                               " " + std::to_string(list.y + list.height / 2) + " click 5";
      std::system(over.c_str());
      if (step(GuiSession::WaitUntil([&] { return firstLevel->GetSelection() == 1; }, 5000),
               "category chosen with the wheel")) {
        ClickOn(confirm);
      }
    }
    // Whatever happened, the dialog ends: a test never hangs on it.
    GuiSession::WaitUntil([&] { return !dialog->IsModal(); }, 5000);
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
  });
  const int answer = dialog->ShowModal();
  const PublishSettings settings = dialog->Result();
  dialog->Destroy();
  EXPECT_EQ(failures, std::vector<std::string>{});
  EXPECT_EQ(answer, wxID_OK);
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.front(), kNoFileNameMessage);
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(settings.fileName, target);
  EXPECT_FALSE(settings.categoryId.empty());
}

// A page range the document does not hold is refused in the dialog, which stays open with the
// author's words selected to be typed over; a range it holds closes it.
TEST(PdfImportDialogTest, ARangeOutsideTheDocumentKeepsTheDialogOpen) {
  KOVI_REQUIRE_DISPLAY();
  ScriptedUi ui;
  auto* dialog = new ui::CPdfImportDialog(nullptr, ui, "Harbour.pdf", 3);
  wxTextCtrl* pages = dialog->PagesField();
  std::vector<std::string> failures;
  bool openAfterRefusal = false;
  dialog->CallAfter([&] {
    auto type = [&](const std::string& keys) {
      if (std::system(("xdotool " + keys).c_str()) != 0) failures.push_back(keys);
    };
    if (!GuiSession::WaitUntil([&] { return pages->IsShownOnScreen(); })) {
      failures.push_back("dialog shown");
    } else {
      ClickOn(pages);
      GuiSession::WaitUntil([&] { return pages->HasFocus(); }, 3000);
      type("key ctrl+a type 5-7");
      type("key Return");
      if (!GuiSession::WaitUntil([&] { return !ui.messages.empty(); }, 5000)) {
        failures.push_back("range refused");
      } else {
        // Once the press of Return has been handled whole, the dialog would have ended.
        bool handled = false;
        dialog->CallAfter([&] { handled = true; });
        GuiSession::WaitUntil([&] { return handled; });
        openAfterRefusal = handled && dialog->IsModal();
        long from = 0, to = 0;
        pages->GetSelection(&from, &to);
        if (from != 0 || to != pages->GetLastPosition()) failures.push_back("words selected");
        // Typed straight over what the dialog selected.
        type("type 2-3");
        type("key Return");
      }
    }
    // Whatever happened, the dialog ends: a test never hangs on it.
    GuiSession::WaitUntil([&] { return !dialog->IsModal(); }, 5000);
    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
  });
  const int answer = dialog->ShowModal();
  const PdfImportChoice choice = dialog->Result();
  dialog->Destroy();
  EXPECT_EQ(failures, std::vector<std::string>{});
  EXPECT_TRUE(openAfterRefusal) << "the refusal closed the dialog";
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages.front().find("3"), std::string::npos) << ui.messages.front();
  EXPECT_EQ(answer, wxID_OK);
  EXPECT_EQ(choice.pages, "2-3");
}

}  // namespace
}  // namespace kovi::test
