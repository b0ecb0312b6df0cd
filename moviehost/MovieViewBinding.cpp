/*
 * Ties one WebKitWebView to the movie it shows. The constructor sets the engine's options, injects
 * the bridge script and connects the signals; Load binds a source and starts the page; the
 * handlers then follow the load state, pass the page's commands to the callbacks and rule on
 * navigation. m_bLoadPending and m_bLoaded decide when onLoaded is called and when SetVariable
 * gets through, so each method that starts a load sets them first. After RestartWhenFrozen, a
 * timer also questions the page and reloads it when the watch asks for that.
 */
#include "moviehost/MovieViewBinding.h"

#include <stdlib.h>
#include <webkit2/webkit2.h>

#include "moviehost/JsonString.h"
#include "moviehost/MovieSchemes.h"
#include "moviehost/OutsideLink.h"
#include "protocol/MakerProtocol.h"

namespace kovi {
namespace {

// The suite's one choice of how the engine draws, made here for every program that shows a movie
// (the maker, the player, the reader, the preview, the picture helper) and for every display, with
// a GPU or without: no accelerated compositing (the engine's hardware acceleration policy reads
// "never"; the engine still loads the GL driver). Why: movies are flat 2D pages, and the composited
// drawing leaves a view grey until the first input on displays without a GPU (virtual displays,
// remote sessions); painting without it draws them at once. Set at static initialisation, before
// any view starts the engine; a value the user set is kept (WEBKIT_DISABLE_COMPOSITING_MODE=0
// brings GL compositing back).
[[maybe_unused]] const bool kPaintWithoutCompositing =
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0) == 0;

// The same name is spelled out in the bridge script and in the detail of the
// "script-message-received" signal; changing it in one place alone would cut the movie's commands
// off.
constexpr const char* kHandlerName = "koviFscommand";

// Undefined and null become an empty string instead of the words "undefined" and "null". The text
// from JavaScriptCore is a copy of ours, hence the g_free.
std::string ToString(JSCValue* value) {
  if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return {};
  gchar* text = jsc_value_to_string(value);
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void UseDocumentViewerCache() {
  webkit_web_context_set_cache_model(webkit_web_context_get_default(),
                                     WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}

// An existing window.kovi is kept and extended, and the page can put its setVariable on the same
// object. fscommand posts an array of exactly two strings, which OnScriptMessage takes apart by
// index; without the message handler it does nothing.
const char* CMovieViewBinding::BridgeScript() {
  return R"((function () {
  var kovi = window.kovi = window.kovi || {};
  var handlers = window.webkit && window.webkit.messageHandlers;
  var post = handlers && handlers.koviFscommand;
  kovi.fscommand = function (command, argument) {
    if (!post) return;
    post.postMessage([command == null ? "" : String(command), argument == null ? "" : String(argument)]);
  };
})();)";
}

CMovieViewBinding::CMovieViewBinding(WebKitWebView* view, LinkPolicy links,
                                     MovieViewCallbacks callbacks)
    : m_view(view), m_links(links), m_callbacks(std::move(callbacks)) {
  // Comes first, so that the schemes are known to the view's context before Load asks for a URL in
  // one of them.
  MovieSchemes::Register(webkit_web_view_get_context(view));
  // Our own reference keeps m_view valid until the destructor has disconnected from it, even if
  // its window lets go of it sooner.
  g_object_ref(m_view);

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // Lets video and sound start without a click; the autoplay policy set in OnDecidePolicy serves
  // the same end for each page.
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);

  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  WebKitUserScript* script =
      webkit_user_script_new(BridgeScript(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler(content, kHandlerName);

  // Slot 0 belongs to the content manager and slots 1 to 5 to the view; the destructor disconnects
  // them by this split, so a new signal must fit it and the array size.
  m_signals[0] = g_signal_connect(content, "script-message-received::koviFscommand",
                                  G_CALLBACK(OnScriptMessage), this);
  m_signals[1] = g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
  m_signals[2] = g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  m_signals[3] = g_signal_connect(view, "create", G_CALLBACK(OnCreate), this);
  m_signals[4] = g_signal_connect(view, "enter-fullscreen", G_CALLBACK(OnEnterFullScreen), this);
  m_signals[5] = g_signal_connect(view, "leave-fullscreen", G_CALLBACK(OnLeaveFullScreen), this);
}

// The engine's own handling goes on after these (FALSE): its page and the window stay in step.
int CMovieViewBinding::OnEnterFullScreen(WebKitWebView*, CMovieViewBinding* self) {
  if (self->m_callbacks.onFullScreen) self->m_callbacks.onFullScreen(true);
  return FALSE;
}

int CMovieViewBinding::OnLeaveFullScreen(WebKitWebView*, CMovieViewBinding* self) {
  if (self->m_callbacks.onFullScreen) self->m_callbacks.onFullScreen(false);
  return FALSE;
}

CMovieViewBinding::~CMovieViewBinding() {
  // The timer and the signals carry a raw pointer to this object, so they all have to be gone
  // before it is.
  if (m_watchTimer) g_source_remove(m_watchTimer);
  if (m_endedSignal) g_signal_handler_disconnect(m_view, m_endedSignal);
  if (m_questions) {
    // A question still out completes later with a cancelled error, possibly after this object is
    // gone; OnAnswer checks for that error before it touches the binding.
    g_cancellable_cancel(m_questions);
    g_object_unref(m_questions);
  }
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(m_view);
  g_signal_handler_disconnect(content, m_signals[0]);
  for (int i = 1; i < 6; ++i) g_signal_handler_disconnect(m_view, m_signals[i]);
  webkit_user_content_manager_unregister_script_message_handler(content, kHandlerName);
  MovieSchemes::Unbind(m_view);
  g_object_unref(m_view);
}

void CMovieViewBinding::Load(std::string_view scheme, std::shared_ptr<IMovieSource> source,
                             const std::string& url) {
  m_scheme = std::string(scheme);
  // Bound before the load starts, so the page's first request already finds its source.
  MovieSchemes::Bind(m_view, scheme, std::move(source));
  m_bLoaded = false;
  // Until the new load reports that it started, a finish event belongs to the page being left;
  // this flag keeps OnLoadChanged from taking it for the new page.
  m_bLoadPending = true;
  m_url = url;
  if (m_watch) m_watch->Loading();
  webkit_web_view_load_uri(m_view, url.c_str());
}

void CMovieViewBinding::Clear() {
  MovieSchemes::Unbind(m_view);
  // With no scheme, AllowsNavigation lets only about:blank through; with no URL, the watch's timer
  // and the handler for an ended process do nothing.
  m_scheme.clear();
  m_url.clear();
  m_bLoaded = false;
  if (m_watch) m_watch->Loading();
  m_bLoadPending = true;
  webkit_web_view_load_uri(m_view, "about:blank");
}

void CMovieViewBinding::TakeKeyboard() { gtk_widget_grab_focus(GTK_WIDGET(m_view)); }

void CMovieViewBinding::RestartWhenFrozen(FrozenMovieTiming timing) {
  // A second call changes nothing: the timing given first stays in force.
  if (m_watch) return;
  m_watch = std::make_unique<CFrozenMovieWatch>(timing);
  // A page that has already finished loading sends no further finish event, so the watch has to be
  // told of it here.
  if (m_bLoaded) m_watch->Loaded(CFrozenMovieWatch::Clock::now());
  m_questions = g_cancellable_new();
  // The tick only sets how finely time is sampled; the limits come from the timing. A page that
  // runs out of patience is thus noticed up to about 250 ms late, or later if the main loop is
  // busy.
  m_watchTimer = g_timeout_add(250, G_SOURCE_FUNC(OnWatchTick), this);
  m_endedSignal =
      g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(OnProcessEnded), this);
}

int CMovieViewBinding::OnWatchTick(CMovieViewBinding* self) {
  // Only a page of our own is watched; an empty view has nothing to lose.
  if (self->m_url.empty()) return G_SOURCE_CONTINUE;
  switch (self->m_watch->Tick(CFrozenMovieWatch::Clock::now())) {
    case CFrozenMovieWatch::Step::Ask:
      // The result does not matter: evaluating even "0" needs the page's main thread, so a page
      // that is stuck cannot complete it.
      webkit_web_view_evaluate_javascript(self->m_view, "0", -1, nullptr, nullptr,
                                          self->m_questions,
                                          reinterpret_cast<GAsyncReadyCallback>(OnAnswer), self);
      break;
    case CFrozenMovieWatch::Step::Restart:
      g_message("The movie stopped answering; its web process is restarted.");
      // Ending the process this way reports the reason "terminated by API", which OnProcessEnded
      // ignores, so the page is loaded again once and not twice.
      webkit_web_view_terminate_web_process(self->m_view);
      self->Restart();
      break;
    case CFrozenMovieWatch::Step::Wait:
      break;
  }
  return G_SOURCE_CONTINUE;
}

void CMovieViewBinding::OnAnswer(void* view, void* result, void* self) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(
      WEBKIT_WEB_VIEW(view), static_cast<GAsyncResult*>(result), &error);
  // The finish call gives either a value or an error, and whichever came is released here.
  if (value) g_object_unref(value);
  bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error) g_error_free(error);
  // Any answer, even an error, shows the page's process is running.
  if (!cancelled) {
    // self is used only on this branch, because after a cancellation it may point to a destroyed
    // binding.
    auto* binding = static_cast<CMovieViewBinding*>(self);
    binding->m_watch->Answered(CFrozenMovieWatch::Clock::now());
    ++binding->m_answered;
  }
}

void CMovieViewBinding::OnProcessEnded(WebKitWebView*, int reason, CMovieViewBinding* self) {
  // Ended by us (a restart) is not a crash to answer again.
  if (self->m_url.empty() || reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  // This handler is connected only by RestartWhenFrozen, so m_watch is set. When the watch answers
  // Wait, the view is left as it is.
  if (self->m_watch->Ended(CFrozenMovieWatch::Clock::now()) == CFrozenMovieWatch::Step::Restart) {
    g_message("The movie's web process ended; it is started again.");
    self->Restart();
  }
}

void CMovieViewBinding::Restart() {
  m_bLoaded = false;
  m_bLoadPending = true;
  webkit_web_view_load_uri(m_view, m_watch->RestartUrl(m_url).c_str());
}

void CMovieViewBinding::SetVariable(const std::string& name, const std::string& value) {
  if (!m_bLoaded) return;
  // The && chain makes the call do nothing on a page that defines no setVariable. Both texts go in
  // as JSON literals, so a value such as a"b arrives as text and cannot end the call early.
  std::string script = "window.kovi&&window.kovi.setVariable&&window.kovi.setVariable(" +
                       JsonStringLiteral(name) + "," + JsonStringLiteral(value) + ");";
  webkit_web_view_evaluate_javascript(m_view, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void CMovieViewBinding::OnScriptMessage(void*, void* result, CMovieViewBinding* self) {
  JSCValue* value =
      webkit_javascript_result_get_js_value(static_cast<WebKitJavascriptResult*>(result));
  // A page script can post any value to the handler, so anything but an array is dropped. A
  // missing element reads as undefined and becomes an empty string.
  if (!value || !jsc_value_is_array(value)) return;
  JSCValue* command = jsc_value_object_get_property_at_index(value, 0);
  JSCValue* argument = jsc_value_object_get_property_at_index(value, 1);
  std::string commandText = ToString(command), argumentText = ToString(argument);
  // The two elements are new references of ours; value itself belongs to the result and is not
  // released.
  g_object_unref(command);
  g_object_unref(argument);
  // The watch only listens in: the spread command still goes on to onFSCommand like any other.
  if (self->m_watch && commandText == playercommand::kKoviSpread)
    self->m_watch->Spread(argumentText);
  if (self->m_callbacks.onFSCommand) self->m_callbacks.onFSCommand(commandText, argumentText);
}

void CMovieViewBinding::OnLoadChanged(WebKitWebView*, int event, CMovieViewBinding* self) {
  // Also reached when the page navigates or reloads by itself, so variables are dropped again
  // until that load has finished.
  if (event == WEBKIT_LOAD_STARTED) {
    self->m_bLoadPending = false;
    self->m_bLoaded = false;
    if (self->m_watch) self->m_watch->Loading();
  } else if (event == WEBKIT_LOAD_FINISHED && !self->m_bLoadPending) {
    self->m_bLoaded = true;
    if (self->m_watch) self->m_watch->Loaded(CFrozenMovieWatch::Clock::now());
    if (self->m_callbacks.onLoaded) self->m_callbacks.onLoaded();
  }
}

bool CMovieViewBinding::AllowsNavigation(const std::string& url) const {
  if (url == "about:blank") return true;
  return !m_scheme.empty() && StartsWith(url, m_scheme + "://");
}

int CMovieViewBinding::OnDecidePolicy(WebKitWebView*, void* decisionPointer, int type,
                                      CMovieViewBinding* self) {
  auto* decision = static_cast<WebKitPolicyDecision*>(decisionPointer);
  // Other decisions, such as those on responses, are left to the engine by returning FALSE; TRUE
  // says the decision was made here.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  std::string url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // Only a navigation in the view itself can pass. A request for a new window falls through to the
  // refusal below, even for an address in the view's own scheme.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && self->AllowsNavigation(url)) {
    WebKitWebsitePolicies* policies =
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    webkit_policy_decision_use_with_policies(decision, policies);
    g_object_unref(policies);
    return TRUE;
  }
  // A script that navigates without a click or key behind it does not count as followed, so a page
  // cannot open the browser by itself.
  bool followed =
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
      webkit_navigation_action_is_user_gesture(action);
  if (self->m_links == LinkPolicy::OpenInBrowser && followed && IsOutsideLink(url) &&
      self->m_callbacks.onOpenExternal)
    self->m_callbacks.onOpenExternal(url);
  // Reached for every address not let through above, whether or not it was handed to the browser,
  // so the movie stays on its page.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Returning no view refuses the new window, so a window.open in the page gets none.
void* CMovieViewBinding::OnCreate(WebKitWebView*, void*, CMovieViewBinding*) { return nullptr; }

}  // namespace kovi
