// The movie schemes inside the web engine: registered once per process on the web context
// (never per view), and each view bound to the source that answers its requests. A request from
// a view with no source, or for the other scheme, finds nothing.
#pragma once

#include <memory>
#include <string_view>

#include "Kovidesk/flash/host/MovieSource.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace kovi {

class MovieSchemes {
 public:
  // Registers "kovi" and "kovi-player" on context, the first time only. Also sets the
  // preferred languages (Ruffle refuses the C locale's tag).
  static void Register(WebKitWebContext* context);
  static void Bind(WebKitWebView* view, std::string_view scheme,
                   std::shared_ptr<IMovieSource> source);
  static void Unbind(WebKitWebView* view);
};

}  // namespace kovi
