// Text placed in a page the suite writes for a browser (the web export's page, the page the
// published magazine serves to the reader's browser).
#pragma once

#include <string>
#include <string_view>

namespace kovi {

// Text made safe inside HTML content and attribute values.
std::string HtmlEscape(std::string_view text);

}  // namespace kovi
