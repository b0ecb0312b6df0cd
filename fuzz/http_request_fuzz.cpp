// The browser fallback's server reading a request from any bytes, and its site answering what it
// read: ranges, escapes and paths from the peer, over a page of known size and an empty magazine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Kovirun/BrowserSite.h"
#include "Kovirun/LoopbackServer.h"
#include "Kovirun/PayloadTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string page = "<html><head></head><body>{{TITLE}}</body></html>";
  static kovi::CPayloadTable table;  // no magazine: every name is looked up and missed
  static kovi::CBrowserSite* site = [] {
    auto* made = new kovi::CBrowserSite(table, {page, {}, {}}, "t", "Spring");
    made->SetPort(1);
    return made;
  }();
  kovi::HttpRequest request;
  if (!kovi::ParseHttpRequest(std::string_view(reinterpret_cast<const char*>(data), size), request))
    return 0;
  const kovi::HttpResponse response = site->Answer(request);
  // A part of a body never reaches past the body it is part of.
  if (response.status == 206 && response.body.size() > page.size() + 200) std::abort();
  if (response.status != 421 && request.host != "127.0.0.1:1")
    std::abort();  // only our Host is served
  return 0;
}
