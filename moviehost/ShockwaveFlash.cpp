#include "moviehost/ShockwaveFlash.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/webview.h>

#include "moviehost/FolderMovieSource.h"
#include "moviehost/MovieLocation.h"
#include "moviehost/OutsideLink.h"
#include "moviehost/SchemeUrl.h"
#include "platform/ExecutablePath.h"

namespace kovi {

wxDEFINE_EVENT(EVT_KOVI_FSCOMMAND, CFSCommandEvent);
wxDEFINE_EVENT(EVT_KOVI_MOVIE_LOADED, wxCommandEvent);

namespace {
std::string& ResourcesFolderSetting() {
  static std::string folder = platform::ExecutableFolder() + "SoftWareResources/FlashResources/";
  return folder;
}
std::string& WorkingFolderSetting() {
  static std::string folder;
  return folder;
}
}  // namespace

void CShockwaveFlash::SetWorkingFolder(std::string folder) {
  WorkingFolderSetting() = std::move(folder);
}

// The folder must end in "/", because Movie appends "ruffle" to it directly: "/opt/res/" gives
// "/opt/res/ruffle".
void CShockwaveFlash::SetResourcesFolder(std::string folder) {
  ResourcesFolderSetting() = std::move(folder);
}
const std::string& CShockwaveFlash::ResourcesFolder() { return ResourcesFolderSetting(); }

CShockwaveFlash::CShockwaveFlash(wxWindow* parent, wxWindowID id, LinkPolicy links,
                                 const wxSize& size)
    : wxPanel(parent, id, wxDefaultPosition, size, wxBORDER_NONE) {
  if (!wxWebView::IsBackendAvailable(wxWebViewBackendWebKit)) return;
  m_pView = wxWebView::New(this, wxID_ANY, wxWebViewDefaultURLStr, wxDefaultPosition, size,
                           wxWebViewBackendWebKit, wxBORDER_NONE);
  if (!m_pView) return;
  m_pView->EnableContextMenu(false);
  m_pView->EnableAccessToDevTools(false);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pView, 1, wxEXPAND);
  SetSizer(sizer);

  // Callbacks come from the web engine's signal handlers; events are queued so that a handler
  // (which may show a modal dialog) runs from the event loop, not inside the engine's signal.
  MovieViewCallbacks callbacks;
  callbacks.onFSCommand = [this](const std::string& command, const std::string& argument) {
    OnFSCommand(command, argument);
  };
  callbacks.onLoaded = [this] {
    auto* event = new wxCommandEvent(EVT_KOVI_MOVIE_LOADED, GetId());
    event->SetEventObject(this);
    QueueEvent(event);
  };
  callbacks.onOpenExternal = [](const std::string& url) {
    wxString address = wxString::FromUTF8(url);
    wxTheApp->CallAfter([address] { wxLaunchDefaultBrowser(address); });
  };
  // The window goes full screen itself, before the engine asks: a skinned frame of a fixed size
  // would stay as it is if the engine asked the window manager alone.
  callbacks.onFullScreen = [this](bool fullScreen) {
    if (auto* top = wxDynamicCast(wxGetTopLevelParent(this), wxTopLevelWindow))
      top->ShowFullScreen(fullScreen);
  };
  m_pBinding = std::make_unique<CMovieViewBinding>(
      static_cast<WebKitWebView*>(m_pView->GetNativeBackend()), links, std::move(callbacks));

  // A link meant for a new window: an outside one the author clicked opens in the browser;
  // no window is ever opened by the view itself.
  m_pView->Bind(wxEVT_WEBVIEW_NEWWINDOW, [links](wxWebViewEvent& event) {
    wxString url = event.GetURL();
    if (links == LinkPolicy::OpenInBrowser &&
        event.GetNavigationAction() == wxWEBVIEW_NAV_ACTION_USER &&
        IsOutsideLink(std::string(url.utf8_str())))
      wxLaunchDefaultBrowser(url);
  });
}

CShockwaveFlash::~CShockwaveFlash() {
  // The binding unhooks from the view before the view goes with the panel's children.
  m_pBinding.reset();
}

void CShockwaveFlash::Movie(const std::string& location) {
  if (!m_pBinding) return;
  auto plan = PlanMovieLoad(location, ResourcesFolder());
  if (!plan) {
    m_pBinding->Clear();
    return;
  }
  auto source = std::make_shared<CFolderMovieSource>(plan->root);
  source->Mount("ruffle", ResourcesFolder() + "ruffle");
  source->SetOverlay(WorkingFolderSetting());
  // Load comes last, after the mount and overlay are set, because the source is moved away here.
  m_pBinding->Load(kResourceScheme, std::move(source), plan->url);
}

void CShockwaveFlash::Play(std::string_view scheme, std::shared_ptr<IMovieSource> source,
                           const std::string& url) {
  if (m_pBinding) m_pBinding->Load(scheme, std::move(source), url);
}

void CShockwaveFlash::SetVariable(const std::string& name, const std::string& value) {
  if (m_pBinding) m_pBinding->SetVariable(name, value);
}

void CShockwaveFlash::FocusMovie() {
  if (!m_pView) return;
  m_pView->SetFocus();
  // Needs no check of its own: the constructor makes a binding whenever it has made a view.
  m_pBinding->TakeKeyboard();
}

void CShockwaveFlash::RestartWhenFrozen(FrozenMovieTiming timing) {
  if (m_pBinding) m_pBinding->RestartWhenFrozen(timing);
}

void CShockwaveFlash::OnFSCommand(const std::string& command, const std::string& argument) {
  auto* event = new CFSCommandEvent(EVT_KOVI_FSCOMMAND, GetId());
  event->SetEventObject(this);
  // The event keeps its own copies of both strings, so it stays valid after the callback's
  // references end.
  event->Set(command, argument);
  QueueEvent(event);
}

}  // namespace kovi
