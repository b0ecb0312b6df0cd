/*
 * Connects WebKitGTK's custom URI schemes to a movie source per view. Register installs one
 * callback for both schemes, Bind and Unbind edit a static map keyed by the view pointer, and the
 * callback looks the asking view up in that map, lets its source build a response and has Answer
 * turn it into WebKit's own response object. A view has to be bound before it loads a page, or its
 * requests end in a 404.
 */
#include "moviehost/MovieSchemes.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <map>
#include <string>

#include "moviehost/HttpReason.h"
#include "moviehost/ResponseStream.h"
#include "moviehost/SchemeUrl.h"

namespace kovi {
namespace {

struct ViewBinding {
  std::string scheme;
  std::shared_ptr<IMovieSource> source;
};

// The keys are plain pointers that hold no reference, so a view must be unbound before it is
// destroyed; otherwise its source stays alive, and a new view at the same address would find it.
std::map<WebKitWebView*, ViewBinding>& Bindings() {
  static std::map<WebKitWebView*, ViewBinding> bindings;
  return bindings;
}

void Answer(WebKitURISchemeRequest* request, std::string_view scheme, SchemeResponse response) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  bool head = method && std::string_view(method) == "HEAD";
  GInputStream* stream = NewResponseStream(response, head ? BodyKind::HeadersOnly : BodyKind::Full);
  // For HEAD the body length is given as 0 while Content-Length below keeps the real size: a HEAD
  // for a 5000-byte file announces 5000 and sends no bytes.
  WebKitURISchemeResponse* answer =
      webkit_uri_scheme_response_new(stream, head ? 0 : static_cast<gint64>(response.size));
  webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status),
                                        HttpReason(response.status));
  webkit_uri_scheme_response_set_content_type(answer, response.contentType.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", response.contentType.c_str());
  soup_message_headers_append(headers, "Content-Length", std::to_string(response.size).c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  soup_message_headers_append(headers, "Content-Security-Policy",
                              ContentSecurityPolicyFor(scheme).c_str());
  // These are appended, not replaced, so a source that names one of the headers set above would
  // send it twice.
  for (const auto& [name, value] : response.headers)
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer);
  g_object_unref(answer);
  g_object_unref(stream);
}

void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
  std::string scheme = webkit_uri_scheme_request_get_scheme(request);
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  auto found = Bindings().find(view);
  // The scheme must match as well: a view bound to one of the two schemes gets a 404 when its page
  // asks for the other.
  if (found == Bindings().end() || found->second.scheme != scheme || !found->second.source) {
    Answer(request, scheme, NotFoundResponse());
    return;
  }
  SchemeRequest asked;
  asked.url = webkit_uri_scheme_request_get_uri(request);
  if (const char* method = webkit_uri_scheme_request_get_http_method(request))
    asked.method = method;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    if (const char* range = soup_message_headers_get_one(headers, "Range")) asked.range = range;
  }
  // The source stays alive through the call even if the view unbinds meanwhile.
  std::shared_ptr<IMovieSource> source = found->second.source;
  Answer(request, scheme, source->Serve(asked));
}

}  // namespace

std::string MovieSchemes::DesktopLanguage() {
  // The list is ordered by preference and ends with a null pointer. "de_DE.UTF-8" is cut at the
  // dot to "de_DE" and returned as "de-DE"; "C.UTF-8" is cut to "C" and passed over.
  for (const gchar* const* name = g_get_language_names(); *name; ++name) {
    std::string tag(*name);
    tag = tag.substr(0, tag.find_first_of(".@"));
    if (tag.empty() || tag == "C" || tag == "POSIX") continue;
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
  }
  return "zh-CN";
}

void MovieSchemes::Register(WebKitWebContext* context) {
  static WebKitWebContext* registered = nullptr;
  // Only the first context gets the schemes; a later call returns here whatever context it brings.
  if (registered) return;
  registered = context;
  const std::string language = DesktopLanguage();
  const gchar* languages[] = {language.c_str(), nullptr};
  webkit_web_context_set_preferred_languages(context, languages);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  for (std::string_view scheme : {kResourceScheme, kPlayerScheme}) {
    std::string name(scheme);
    webkit_web_context_register_uri_scheme(context, name.c_str(), OnSchemeRequest, nullptr,
                                           nullptr);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
    webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
  }
}

void MovieSchemes::Bind(WebKitWebView* view, std::string_view scheme,
                        std::shared_ptr<IMovieSource> source) {
  // Binding a view again replaces its scheme and source; a request being served at that moment
  // holds its own reference to the old source.
  Bindings()[view] = ViewBinding{std::string(scheme), std::move(source)};
}

void MovieSchemes::Unbind(WebKitWebView* view) { Bindings().erase(view); }

}  // namespace kovi
