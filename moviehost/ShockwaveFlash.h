// The movie host: a panel holding one web view that plays a movie and talks to it through the
// two operations the maker uses (Movie, SetVariable) and the FSCommand event. The same class is
// the template editor's host (CShockwaveflash_edit_templete), the reader's and the preview's.
// A page is loaded from "kovi://res/" (the movie's folder) or, in the player, from
// "kovi-player://magazine/"; it never reaches the file system or the network by itself.
#pragma once

#include <wx/event.h>
#include <wx/panel.h>

#include <memory>
#include <string>

#include "moviehost/FlashMovie.h"
#include "moviehost/MovieSource.h"
#include "moviehost/MovieViewBinding.h"

class wxWebView;

namespace kovi {

// FSCommand(command, argument) of a movie; travels up to the host's parents like a command event.
// Here it is a script message the movie's page posts through the bridge, turned into a wx event.
class CFSCommandEvent : public wxCommandEvent {
 public:
  CFSCommandEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxCommandEvent(type, id) {}
  const std::string& Command() const { return m_command; }
  const std::string& Argument() const { return m_argument; }
  void Set(std::string command, std::string argument) {
    m_command = std::move(command);
    m_argument = std::move(argument);
  }
  wxEvent* Clone() const override { return new CFSCommandEvent(*this); }

 private:
  std::string m_command, m_argument;
};

wxDECLARE_EVENT(EVT_KOVI_FSCOMMAND, CFSCommandEvent);
// The movie's page has finished loading (variables reach it from now on).
wxDECLARE_EVENT(EVT_KOVI_MOVIE_LOADED, wxCommandEvent);

// The design's movie control; here a wx panel holding a WebKitGTK web view that plays HTML5 movies.
class CShockwaveFlash : public wxPanel, public IFlashMovie {
 public:
  CShockwaveFlash(wxWindow* parent, wxWindowID id = wxID_ANY,
                  LinkPolicy links = LinkPolicy::OpenInBrowser, const wxSize& size = wxDefaultSize);
  ~CShockwaveFlash() override;

  // Loads the movie at a local path (or file URL). A movie inside the resources folder may read
  // the whole folder; another one its own folder. Flash movies play through Ruffle.
  void Movie(const std::string& location) override;
  void SetVariable(const std::string& name, const std::string& value) override;

  // Loads url served by source under scheme (the player's magazine).
  void Play(std::string_view scheme, std::shared_ptr<IMovieSource> source, const std::string& url);

  // False when the web engine could not be started: the panel then stays empty and every
  // operation does nothing.
  bool HasEngine() const { return m_pView != nullptr; }
  bool IsMovieLoaded() const { return m_pBinding && m_pBinding->IsLoaded(); }
  wxWebView* WebView() const { return m_pView; }
  // Gives the movie the keyboard. wx's web view is a scrolled window around the engine's view,
  // and only the engine's view reads keys, so focusing the web view alone is not enough.
  void FocusMovie();
  // A movie that stops answering is started again where the reader was (for the programs that
  // only show a magazine; see CMovieViewBinding::RestartWhenFrozen).
  void RestartWhenFrozen(FrozenMovieTiming timing = {});
  unsigned AnsweredQuestions() const { return m_pBinding ? m_pBinding->AnsweredQuestions() : 0; }

  // Folder whose "ruffle/" holds the Flash player code and under which movies see the whole
  // folder; by default the resources folder beside the program.
  static void SetResourcesFolder(std::string folder);
  // The author's working tree, served before the movie's own folder when the two differ.
  static void SetWorkingFolder(std::string folder);
  static const std::string& ResourcesFolder();

 private:
  void OnFSCommand(const std::string& command, const std::string& argument);

  wxWebView* m_pView = nullptr;
  std::unique_ptr<CMovieViewBinding> m_pBinding;
};

// The design's template editor control; here the same web-view host under its fixed name.
using CShockwaveflash_edit_templete = CShockwaveFlash;

}  // namespace kovi
