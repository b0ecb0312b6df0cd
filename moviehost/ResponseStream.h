// The body of a scheme response as the stream the web engine reads it from: from the response's
// file when it names one, else from its bytes in memory, kept alive by the stream. A HEAD answer
// has an empty body.
#pragma once

#include <gio/gio.h>

#include "moviehost/MovieSource.h"

namespace kovi {

enum class BodyKind { Full, HeadersOnly };

// A new stream (the caller owns the reference) over the response's body.
GInputStream* NewResponseStream(const SchemeResponse& response, BodyKind kind = BodyKind::Full);

}  // namespace kovi
