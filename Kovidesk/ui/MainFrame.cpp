#include "Kovidesk/ui/MainFrame.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/bmpbndl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/webview.h>

#include <algorithm>

#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/media/ConversionJobs.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/shell/CommandDispatcher.h"
#include "Kovidesk/shell/PageSelector.h"
#include "Kovidesk/ui/CommandTable.h"
#include "Kovidesk/ui/ConversionBar.h"
#include "Kovidesk/ui/FrameLinks.h"
#include "Kovidesk/ui/MyControlButton.h"
#include "Kovidesk/ui/NotificationPopup.h"
#include "Kovidesk/ui/ThreadedWork.h"
#include "Kovidesk/ui/ToolbarPictures.h"
#include "Kovidesk/ui/WrittenFilePopup.h"
#include "Kovidesk/ui/WxModalServices.h"
#include "language/LanguageChoice.h"
#include "language/Translate.h"
#include "moviehost/FlashPaneView.h"
#include "moviehost/ShockwaveFlash.h"
#include "platform/KeyValueStore.h"

namespace kovi::ui {

namespace {
wxString Wx(const std::string& text) { return wxString::FromUTF8(text); }
wxString Wx(const char* text) { return wxString::FromUTF8(text); }

constexpr int kFirstCommandId = 32700, kLastCommandId = 57700;

// Wide enough for the widest label the list can hold: the control measures itself holding them,
// so the drop button, the borders and the theme's font count too.
void FitPageSelector(wxChoice* selector) {
  wxArrayString widest;
  for (const std::string& label : {std::string(kCoverLabel), std::string(kBackCoverLabel),
                                   CPageSelector::PageLabel(kMaxPageCount)}) {
    widest.Add(_(label));
  }
  selector->Set(widest);
  selector->InvalidateBestSize();
  const wxSize size = selector->GetBestSize();
  selector->Clear();
  selector->SetMinSize(size);
  selector->SetSize(size);
}

// The icon theme's picture where one fits, our own drawing otherwise.
wxBitmapBundle CommandPicture(const CommandInfo& info, wxSize size) {
  if (info.iconName[0] != '\0') {
    wxBitmapBundle themed = wxArtProvider::GetBitmapBundle(info.iconName, wxART_TOOLBAR, size);
    if (themed.IsOk()) return themed;
  }
  const std::string svg = CommandPictureSvg(info.id);
  if (!svg.empty()) return wxBitmapBundle::FromSVG(svg.c_str(), size);
  return wxArtProvider::GetBitmapBundle(wxART_MISSING_IMAGE, wxART_TOOLBAR, size);
}

// The desktop's own dimming of a coloured picture still looks ready to click, and the toolkit
// keeps to it whatever disabled picture it is given: a command with nothing to run shows its
// picture in grey.
wxBitmapBundle ToolPicture(const CommandInfo& info, wxSize size) {
  const wxBitmapBundle picture = CommandPicture(info, size);
  if (info.enabled != WhenEnabled::Never) return picture;
  return wxBitmapBundle(picture.GetBitmap(size).ConvertToDisabled());
}

}  // namespace

// The worker's replies cross to the user-interface thread with CallAfter. The frame may be gone
// by the time one arrives: the reply then finds no frame and is dropped.
class CWorkerReplies : public threads::IReplyTarget,
                       public std::enable_shared_from_this<CWorkerReplies> {
 public:
  explicit CWorkerReplies(CMainFrame* frame) : m_frame(frame) {}
  void PostReply(uint32_t message, int32_t jobId) override {
    std::weak_ptr<CWorkerReplies> self = weak_from_this();
    wxTheApp->CallAfter([self, message, jobId] {
      std::shared_ptr<CWorkerReplies> replies = self.lock();
      if (replies && replies->m_frame) replies->m_frame->OnWorkerReply(message, jobId);
    });
  }
  void PostProgress(int32_t jobId, int permille) override {
    std::weak_ptr<CWorkerReplies> self = weak_from_this();
    wxTheApp->CallAfter([self, jobId, permille] {
      std::shared_ptr<CWorkerReplies> replies = self.lock();
      if (replies && replies->m_frame) replies->m_frame->OnWorkerProgress(jobId, permille);
    });
  }

 private:
  wxWeakRef<CMainFrame> m_frame;
};

CMainFrame::CMainFrame(const AppPaths& paths, const StartupRequest& request,
                       std::unique_ptr<CWxModalServices> ui)
    : ZOdivoZirov(SkinVariant::Maker(), _(kMakerWindowTitle), wxPoint(0, 0), wxSize(1024, 712)),
      m_strProjectToOpen(request.projectToOpen) {
  if (!ui) ui = std::make_unique<CWxModalServices>(this);
  m_dialogs = ui.get();
  m_ui = std::move(ui);
  m_replies = std::make_shared<CWorkerReplies>(this);
  m_core = std::make_unique<CMainFrameCore>(paths, *m_ui, *this);
  m_core->SetBackgroundWork(std::make_unique<CThreadedWork>(*m_ui, [this] {
    SyncPageSelector();
    UpdateConversionBar();
  }));
  // The movies come from the installation; what the author makes is read from the working tree.
  CShockwaveFlash::SetResourcesFolder(paths.InstalledResourcesFolder());
  CShockwaveFlash::SetWorkingFolder(paths.ResourcesFolder());
  m_dialogs->AttachTo(this, m_core.get());
  m_core->Jobs().SetReplyTarget(m_replies.get());
  SetIcon(wxBitmapBundle::FromSVG(ApplicationIconSvg().c_str(), wxSize(48, 48))
              .GetIcon(wxSize(48, 48)));

  // A message from another program is handled before any bar or pane exists.
  if (m_core->ReadCommandLineMessage(request.commandLine)) {
    m_core->Commands().HandleCommandMessage(m_core->CommandLineMessage());
  }

  m_paneManager.SetManagedWindow(Client());
  CreateMenuBar();
  CreateToolbars();
  CreateEditPane();
  m_paneManager.Update();
  // In a language with long words the standard bar's labels may not fit the window.
  Client()->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    FitTopBarLabels(event.GetSize().GetWidth());
  });
  FitTopBarLabels(Client()->GetClientSize().GetWidth());
  m_wndPopup = new CNotificationPopup(this);

  Bind(
      wxEVT_MENU,
      [this](wxCommandEvent& event) {
        const int command = CommandOfToolkitId(event.GetId());
        if (FindCommand(command) == nullptr) return event.Skip();
        RunCommand(command);
      },
      ToolkitId(kFirstCommandId), ToolkitId(kLastCommandId));
  Bind(
      wxEVT_UPDATE_UI,
      [this](wxUpdateUIEvent& event) {
        const int command = CommandOfToolkitId(event.GetId());
        if (FindCommand(command) == nullptr) return event.Skip();
        const CommandState state = StateOf(command);
        event.Enable(state.enabled);
        if (CMainFrameCore::EditTypeOf(command)) event.Check(state.checked);
      },
      ToolkitId(kFirstCommandId), ToolkitId(kLastCommandId));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { ShowPageList(); }, ToolkitId(kGoToPage));
  Bind(
      wxEVT_UPDATE_UI,
      [this](wxUpdateUIEvent& event) {
        event.Enable(m_pPageSelector != nullptr && m_pPageSelector->GetCount() > 0);
      },
      ToolkitId(kGoToPage));
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  // Activated with nothing in it holding the keyboard (started with a project, or a question at
  // start has closed), the window would answer no shortcut: Ctrl+S would do nothing at all.
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    event.Skip();
    if (event.GetActive()) CallAfter([this] { KeepKeyboardInWindow(); });
  });

  CallAfter([this] { RunCommand(kLoadEditingMovie); });
  SetSize(0, 0, 1024, 712);
}

CMainFrame::~CMainFrame() {
  m_paneManager.UnInit();
  m_core.reset();
}

CShockwaveFlash* CMainFrame::EditFlash() const { return m_wndEditPane->Flash(); }

// The menu bar is the toolkit's own, inside the skinned frame under its caption: F10 and the
// titles' Alt+letter open the menus, and screen readers find it as the window's menu bar.
void CMainFrame::CreateMenuBar() {
  m_menuBar = new CEmbeddedMenuBar(Client(), this);
  std::vector<wxAcceleratorEntry> keys;
  for (size_t index = 0; index < MenuBar().size(); ++index) {
    const MenuInfo& menuInfo = MenuBar()[index];
    auto* menu = new wxMenu;
    for (int id : menuInfo.commands) {
      const CommandInfo* info = FindCommand(id);
      const wxItemKind kind = CMainFrameCore::EditTypeOf(id) ? wxITEM_CHECK : wxITEM_NORMAL;
      const std::string shortcut = MenuShortcut(*info);
      menu->Append(ToolkitId(id),
                   shortcut.empty() ? _(info->menuText) : _(info->menuText) + "\t" + shortcut,
                   _(info->toolTip), kind);
      // The shortcut a menu text shows works wherever the focus is in the frame (the movie's keys
      // come with the extra shortcuts).
      std::unique_ptr<wxAcceleratorEntry> key(wxAcceleratorEntry::Create(_(info->menuText)));
      if (key) keys.emplace_back(key->GetFlags(), key->GetKeyCode(), ToolkitId(id));
    }
    // Tab never reaches the page selector (the editing movie keeps it for its own controls): the
    // menu with the page commands leads to it.
    if (std::find(menuInfo.commands.begin(), menuInfo.commands.end(), cmd::kGoCover) !=
        menuInfo.commands.end()) {
      menu->Append(ToolkitId(kGoToPage), _("转到页(&G)..."));
    }
    if (menuInfo.languageChoice) AppendLanguageMenu(menu);
    m_menuBar->Append(menu, _(menuInfo.title));
  }
  m_paneManager.AddPane(m_menuBar, wxAuiPaneInfo()
                                       .Name("Menu Bar")
                                       .ToolbarPane()
                                       .Top()
                                       .Row(0)
                                       .Gripper(false)
                                       .Floatable(false)
                                       .Movable(false)
                                       .PaneBorder(false));
  for (const Shortcut& key : ExtraShortcuts()) {
    int flags = (key.ctrl ? wxACCEL_CTRL : 0) | (key.alt ? wxACCEL_ALT : 0) |
                (key.shift ? wxACCEL_SHIFT : 0);
    const int code = key.key == kBackspaceKey ? WXK_BACK : key.key == kF4Key ? WXK_F4 : key.key;
    keys.emplace_back(flags, code, ToolkitId(key.command));
  }
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
}

// 工具 → 语言: the author's choice is kept in the user's settings and read at the next start.
void CMainFrame::AppendLanguageMenu(wxMenu* tools) {
  struct Choice {
    const char* setting;
    wxString text;
  };
  // The languages are named in their own language, as a reader of either finds them.
  const Choice choices[] = {{kLanguageSystem, _(N_("跟随系统"))},
                            {kLanguageChinese, wxString::FromUTF8("中文")},
                            {kLanguageEnglish, "English"}};
  const std::string stored =
      platform::ReadUserValue(kLanguageSettingName).value_or(kLanguageSystem);
  auto* languages = new wxMenu;
  bool anyChecked = false;
  std::vector<wxMenuItem*> items;
  for (const Choice& choice : choices) {
    wxMenuItem* item = languages->AppendRadioItem(wxWindow::NewControlId(), choice.text);
    items.push_back(item);
    if (stored == choice.setting) {
      item->Check(true);
      anyChecked = true;
    }
    const std::string setting = choice.setting;
    Bind(
        wxEVT_MENU, [this, setting](wxCommandEvent&) { ChooseLanguage(setting); }, item->GetId());
  }
  if (!anyChecked) items.front()->Check(true);
  tools->AppendSeparator();
  m_languageMenu = tools->AppendSubMenu(languages, _(N_("语言(&L)")));
}

void CMainFrame::ChooseLanguage(const std::string& setting) {
  const std::string before =
      platform::ReadUserValue(kLanguageSettingName).value_or(kLanguageSystem);
  if (setting == before) return;
  if (!platform::WriteUserValue(kLanguageSettingName, setting)) {
    m_ui->ShowMessage(N_("无法保存语言设置。"), MessageIcon::Error);
    return;
  }
  m_ui->ShowMessage(N_("语言将在下次启动制作器时生效。"), MessageIcon::Information);
}

void CMainFrame::CreateToolbars() {
  int row = 0;
  for (const ToolbarInfo& barInfo : Toolbars()) {
    // The toolkit's own bars: each tool is a button the keyboard and screen readers reach. Tools
    // that do not fit the frame's height stay reachable through the bar's overflow arrow.
    const bool vertical = barInfo.place == ToolbarPlace::Left;
    long style = wxTB_FLAT | wxTB_NODIVIDER | (vertical ? wxTB_VERTICAL : wxTB_HORIZONTAL);
    if (barInfo.place == ToolbarPlace::Top) style |= wxTB_TEXT | wxTB_HORZ_LAYOUT;
    auto* bar = new wxToolBar(Client(), wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
    const wxSize pictureSize(barInfo.pictureWidth, barInfo.pictureHeight);
    bar->SetToolBitmapSize(pictureSize);
    for (int id : barInfo.tools) {
      if (id == kSeparator) {
        bar->AddSeparator();
      } else if (id == cmd::kPageSelector) {
        m_pPageSelector = new wxChoice(bar, ToolkitId(id));
        FitPageSelector(m_pPageSelector);
        DropListBelow(m_pPageSelector);
        SetAccessibleName(m_pPageSelector, _("当前页"));
        m_pPageSelector->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
          m_core->OnPageSelected(event.GetSelection());
          SyncPageSelector();
        });
        bar->AddControl(m_pPageSelector);
      } else if (id == cmd::kPreviousPage || id == cmd::kNextPage) {
        auto* arrow = new CMyControlButton(
            bar, ToolkitId(id),
            id == cmd::kPreviousPage ? ArrowDirection::Previous : ArrowDirection::Next, this);
        SetAccessibleButton(arrow, _(FindCommand(id)->toolTip));
        bar->AddControl(arrow);
      } else {
        const CommandInfo* info = FindCommand(id);
        const wxItemKind kind = CMainFrameCore::EditTypeOf(id) ? wxITEM_CHECK : wxITEM_NORMAL;
        bar->AddTool(ToolkitId(id), _(info->caption), ToolPicture(*info, pictureSize),
                     _(info->toolTip), kind);
      }
    }
    bar->Realize();
    KeepOverflowArrowInStep(bar);
    NameToolbar(bar, _(barInfo.name));
    wxAuiPaneInfo pane;
    pane.Name(Wx(barInfo.name))
        .Caption(_(barInfo.name))
        .ToolbarPane()
        .Gripper(false)
        .Floatable(false)
        .Movable(false)
        .Row(barInfo.place == ToolbarPlace::Top ? 1 : 0);
    if (barInfo.place == ToolbarPlace::Top)
      pane.Top();
    else if (barInfo.place == ToolbarPlace::Left)
      pane.Left();
    else
      pane.Bottom();
    m_paneManager.AddPane(bar, pane);
    m_toolbars[row++] = bar;
  }
  SyncPageSelector();
}

void CMainFrame::FitTopBarLabels(int width) {
  wxToolBar* bar = m_toolbars[0];
  if (bar == nullptr || width <= 0 || !FitToolLabels(bar, width)) return;
  bar->InvalidateBestSize();
  m_paneManager.GetPane(bar).BestSize(bar->GetBestSize());
  m_paneManager.Update();
}

// The menu has let the keyboard go by now; the key that chose the item opens the list.
void CMainFrame::ShowPageList() {
  m_pPageSelector->SetFocus();
  OpenChoiceList(m_pPageSelector);
}

void CMainFrame::KeepKeyboardInWindow() {
  if (!IsActive() || m_wndEditPane == nullptr) return;
  wxWindow* focus = FindFocus();
  if (focus == nullptr || wxGetTopLevelParent(focus) != this) EditFlash()->WebView()->SetFocus();
}

void CMainFrame::CreateEditPane() {
  m_wndEditPane = (new CFlashPaneView())->CreateInFrame(Client());
  m_wndEditPane->SetFSCommandSink([this](const std::string& command, const std::string& argument) {
    OnFSCommand(command, argument);
  });
  m_wndEditPane->Bind(EVT_KOVI_MOVIE_LOADED, [this](wxCommandEvent&) { OnEditingMovieLoaded(); });
  m_paneManager.AddPane(m_wndEditPane, wxAuiPaneInfo()
                                           .Name("FLASH控件的panel")
                                           .CentrePane()
                                           .CaptionVisible(false)
                                           .CloseButton(false)
                                           .Floatable(false)
                                           .Movable(false)
                                           .PaneBorder(false));
  m_wndEditPane->Show();
  m_core->AttachEditFlash(m_wndEditPane->Flash());

  m_conversionBar = new CConversionBar(Client(), [this](int32_t jobId) {
    m_core->Jobs().CancelConversion(jobId);
    UpdateConversionBar();
  });
  m_paneManager.AddPane(m_conversionBar, wxAuiPaneInfo()
                                             .Name("conversion")
                                             .Bottom()
                                             .Layer(2)
                                             .MinSize(wxSize(-1, m_conversionBar->GetBestSize().y))
                                             .CaptionVisible(false)
                                             .CloseButton(false)
                                             .Floatable(false)
                                             .Movable(false)
                                             .Hide());
}

void CMainFrame::LoadEditingMovie() { EditFlash()->Movie(m_core->Paths().EditingMovie()); }

// A project named on the command line opens as soon as the movie can take it, unless the author
// recovers the changes a maker that ended without closing it kept.
void CMainFrame::OnEditingMovieLoaded() {
  // The view's first, empty page reports its load too: only the movie counts.
  if (!EditFlash()->WebView()->GetCurrentURL().StartsWith("kovi")) return;
  // Loaded once the project named at start has been opened too.
  auto loaded = [this] { m_core->Work().WhenIdle([this] { m_bMovieLoaded = true; }); };
  if (!m_strProjectToOpen.empty()) {
    const std::string path = std::exchange(m_strProjectToOpen, std::string());
    // Once the load event is over: the question is modal.
    CallAfter([this, path, loaded] {
      if (!m_core->OfferRecovery(path)) m_core->OpenProject(path);
      loaded();
    });
    return;
  }
  // Once the load event is over: the question is modal.
  if (!m_bMovieLoaded) CallAfter([this] { m_core->OfferRecovery(); });
  loaded();
}

void CMainFrame::OnFSCommand(const std::string& command, const std::string& argument) {
  m_core->Commands().OnFSCommand(command, argument);
  SyncPageSelector();
  UpdateConversionBar();
}

void CMainFrame::RunCommand(int commandId) {
  if (commandId == kLoadEditingMovie) {
    LoadEditingMovie();
  } else {
    if (!StateOf(commandId).enabled) return;
    m_core->OnCommand(commandId);
    // The command closed the maker: the window goes once this event is over.
    if (IsBeingDeleted() || wxPendingDelete.Member(this)) return;
    // A clicked tool keeps the keyboard: the page's own keys (redo, copy, delete) go back to the
    // editing movie.
    if (IsActive()) EditFlash()->FocusMovie();
  }
  SyncPageSelector();
  UpdateConversionBar();  // an import may have started a conversion
}

CommandState CMainFrame::StateOf(int commandId) const { return m_core->GetCommandState(commandId); }

void CMainFrame::SyncPageSelector() {
  if (m_pPageSelector == nullptr) return;
  const CPageSelector& selector = m_core->PageSelector();
  bool same = static_cast<int>(m_pPageSelector->GetCount()) == selector.GetCount();
  for (int i = 0; same && i < selector.GetCount(); ++i) {
    same = m_pPageSelector->GetString(static_cast<unsigned>(i)) == _(selector.GetLabel(i));
  }
  if (!same) {
    m_pPageSelector->Clear();
    for (const std::string& label : selector.Labels()) m_pPageSelector->Append(_(label));
  }
  if (m_pPageSelector->GetSelection() != selector.GetCurSel()) {
    m_pPageSelector->SetSelection(selector.GetCurSel());
  }
}

void CMainFrame::ShowNotification(const std::string& title, const std::string& text) {
  m_wndPopup->ShowNotification(_(title), _(text));
}

void CMainFrame::CloseNotification(const std::string& title) {
  if (m_wndPopup->IsShowing() && m_wndPopup->Title() == _(title)) m_wndPopup->ClosePopup();
}

void CMainFrame::ShowWrittenFile(const std::string& title, const std::string& path) {
  if (m_wndWrittenFile == nullptr) {
    m_wndWrittenFile = new CWrittenFilePopup(this, [this](const std::string& folder) {
      // The toolkit's own report of the failure would come first, without the path to copy.
      wxLogNull quiet;
      if (!wxLaunchDefaultApplication(Wx(folder))) {
        m_ui->ShowSelectableText(N_("无法打开文件夹，它在这里："), folder);
      }
    });
  }
  m_wndPopup->ClosePopup();
  m_wndWrittenFile->ShowWritten(_(title), path);
}

void CMainFrame::PostCommand(int commandId) {
  CallAfter([this, commandId] { RunCommand(commandId); });
}

void CMainFrame::OnWorkerReply(uint32_t message, int32_t jobId) {
  m_core->Jobs().OnWorkerReply(message, jobId);
  UpdateConversionBar();
}

void CMainFrame::OnWorkerProgress(int32_t jobId, int permille) {
  m_core->Jobs().OnConversionProgress(jobId, permille);
  UpdateConversionBar();
}

void CMainFrame::UpdateConversionBar() {
  if (m_conversionBar == nullptr) return;
  const std::optional<CConversionJobs::ConversionState> state = m_core->Jobs().CurrentConversion();
  if (state) m_conversionBar->ShowState(*state);
  wxAuiPaneInfo& pane = m_paneManager.GetPane(m_conversionBar);
  if (pane.IsShown() != state.has_value()) {
    pane.Show(state.has_value());
    m_paneManager.Update();
  }
}

void CMainFrame::CloseAsking() { Close(); }

void CMainFrame::OpenWebSite() { wxLaunchDefaultBrowser(Wx(WebSiteAddress())); }

void CMainFrame::ShowAbout() { ui::ShowAbout(*m_ui); }

void CMainFrame::OpenHelp() {
  ui::OpenHelp(m_core->Paths(), ProgramLanguage(), *m_ui, [](const std::string& document) {
    // The toolkit's own report of the failure would come first, without the path to copy.
    wxLogNull quiet;
    if (document.ends_with(".html")) return wxLaunchDefaultBrowser(Wx("file://" + document));
    return wxLaunchDefaultApplication(Wx(document));
  });
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  if (!StopWorkBeforeClosing(event)) return;
  if (event.CanVeto() && !m_bExitAnswered && !m_core->ConfirmExit()) {
    event.Veto();
    return;
  }
  // A close nobody could answer (the desktop session ending) keeps the recovery copy.
  m_core->EndSession(event.CanVeto());
  Destroy();
}

void CMainFrame::CloseWithoutAsking() {
  m_bExitAnswered = true;
  CallAfter([this] { Close(); });
}

bool CMainFrame::StopWorkBeforeClosing(wxCloseEvent& event) {
  if (!m_core->Work().Busy()) return true;
  if (event.CanVeto() && !m_ui->AskYesNo(kStopWorkQuestion, kMakerTitle)) {
    event.Veto();
    return false;
  }
  // The work may have ended while the question was up; if not, it removes what it had begun.
  m_core->Work().CancelAndWait();
  Destroy();
  return false;
}

}  // namespace kovi::ui
