// Our behaviour on one web view, below any toolkit: the bridge script and its message handler,
// the load state that decides whether a variable reaches the movie, and the navigation rule
// (only the view's own scheme; outside links to the caller, everything else refused).
// Used by the movie host window and by the off-screen render helper alike. Linking it also makes
// the engine draw without accelerated compositing (the reason is in MovieViewBinding.cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "moviehost/FrozenMovieWatch.h"
#include "moviehost/MovieSource.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GCancellable GCancellable;

namespace kovi {

enum class LinkPolicy {
  OpenInBrowser,  // a link the user follows to http(s) or mailto goes to the system browser
  Refuse,         // nothing leaves the view at all (the player)
};

struct MovieViewCallbacks {
  std::function<void(const std::string& command, const std::string& argument)> onFSCommand;
  std::function<void()> onLoaded;
  std::function<void(const std::string& url)> onOpenExternal;
  // The page enters full screen (true) or leaves it (false); the host's window gets ready, then
  // the engine asks the window manager as it always does.
  std::function<void(bool fullScreen)> onFullScreen;
};

// For the programs that only show a magazine: the engine keeps no memory cache of pages and
// pictures once nothing shows them (a picture is drawn once and let go), so memory stays level as
// the reader turns. Applies to every web view of the process; call before the first one loads.
void UseDocumentViewerCache();

class CMovieViewBinding {
 public:
  CMovieViewBinding(WebKitWebView* view, LinkPolicy links, MovieViewCallbacks callbacks);
  ~CMovieViewBinding();
  CMovieViewBinding(const CMovieViewBinding&) = delete;
  CMovieViewBinding& operator=(const CMovieViewBinding&) = delete;

  // Serves scheme from source for this view and loads url.
  void Load(std::string_view scheme, std::shared_ptr<IMovieSource> source, const std::string& url);
  // Loads an empty page and serves nothing.
  void Clear();
  // Calls the movie's setVariable, after any call made before; dropped until the page has loaded.
  void SetVariable(const std::string& name, const std::string& value);
  bool IsLoaded() const { return m_bLoaded; }
  // Gives the engine's view the keyboard focus within its window (keys reach the movie once the
  // window is active).
  void TakeKeyboard();
  // From now on a page that stops answering (FrozenMovieWatch.h) has its web process ended and is
  // loaded again at the spread the player last named. For the programs that only show a magazine:
  // the editing movie holds the author's work and is never restarted behind their back.
  void RestartWhenFrozen(FrozenMovieTiming timing = {});
  // How many of the watch's questions pages have answered: once a page has answered one asked
  // after it loaded, the watch has judged it running.
  unsigned AnsweredQuestions() const { return m_answered; }

  // The script placed in every page before its own scripts run.
  static const char* BridgeScript();

 private:
  static void OnScriptMessage(void* manager, void* result, CMovieViewBinding* self);
  static void OnLoadChanged(WebKitWebView* view, int event, CMovieViewBinding* self);
  static int OnDecidePolicy(WebKitWebView* view, void* decision, int type, CMovieViewBinding* self);
  static void* OnCreate(WebKitWebView* view, void* action, CMovieViewBinding* self);
  static int OnEnterFullScreen(WebKitWebView* view, CMovieViewBinding* self);
  static int OnLeaveFullScreen(WebKitWebView* view, CMovieViewBinding* self);
  bool AllowsNavigation(const std::string& url) const;
  static int OnWatchTick(CMovieViewBinding* self);
  static void OnAnswer(void* view, void* result, void* self);
  static void OnProcessEnded(WebKitWebView* view, int reason, CMovieViewBinding* self);
  void Restart();

  WebKitWebView* m_view;
  LinkPolicy m_links;
  MovieViewCallbacks m_callbacks;
  std::string m_scheme;
  bool m_bLoaded = false;
  bool m_bLoadPending = false;
  unsigned long m_signals[6] = {};
  std::string m_url;
  std::unique_ptr<CFrozenMovieWatch> m_watch;
  unsigned m_watchTimer = 0;
  unsigned m_answered = 0;
  unsigned long m_endedSignal = 0;
  // Cancelled when the binding goes: a question still out then must not reach it.
  GCancellable* m_questions = nullptr;
};

}  // namespace kovi
