/*
 * Builds the policy as one string of semicolon-separated directives; the Flash addition belongs to
 * script-src, so it has to be appended before the next semicolon.
 */
#include "moviehost/WebPlayerPolicy.h"

namespace kovi {

std::string WebPlayerContentSecurityPolicy(bool flashClips) {
  std::string policy = "default-src 'self'; script-src 'self'";
  if (flashClips) policy += " 'wasm-unsafe-eval'";
  policy +=
      "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; media-src 'self' blob:; "
      "font-src 'self' data:; connect-src 'self'; worker-src 'self' blob:; object-src 'none'; "
      "base-uri 'none'; form-action 'none'";
  return policy;
}

}  // namespace kovi
