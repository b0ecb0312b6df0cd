// The movie schemes inside the web engine: registered once per process on the web context
// (never per view), and each view bound to the source that answers its requests. A request from
// a view with no source, or for the other scheme, finds nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "moviehost/MovieSource.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace kovi {

class MovieSchemes {
 public:
  // Registers "kovi" and "kovi-player" on context, the first time only. Also sets the
  // preferred languages to DesktopLanguage() (Ruffle refuses the C locale's tag).
  static void Register(WebKitWebContext* context);
  // The desktop's language as the movies see it (navigator.language picks the words they show):
  // the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that names one, as a tag ("en-US");
  // "zh-CN", the movies' source language, when none does (unset, C, POSIX).
  static std::string DesktopLanguage();
  static void Bind(WebKitWebView* view, std::string_view scheme,
                   std::shared_ptr<IMovieSource> source);
  static void Unbind(WebKitWebView* view);
};

}  // namespace kovi
