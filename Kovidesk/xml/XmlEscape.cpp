#include "Kovidesk/xml/XmlEscape.h"

namespace kovi {

std::string EscapeXml(std::string_view value, XmlEscaping place, CodePage codePage) {
  std::string out;
  out.reserve(value.size() + value.size() / 10 + 7);
  const bool apostrophe = place == XmlEscaping::Attribute;
  const bool quote = place != XmlEscaping::Text;
  const bool breaks = place == XmlEscaping::DoubleQuotedKeepingBreaks;
  const bool dbcs = codePage == CodePage::Cp936;
  const size_t n = value.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    switch (c) {
      case '<': out += "&lt;"; continue;
      case '&': out += "&amp;"; continue;
      case '>': out += "&gt;"; continue;
      case '\'': if (apostrophe) { out += "&apos;"; continue; } break;
      case '"': if (quote) { out += "&quot;"; continue; } break;
      case '\t': if (breaks) { out += "&#9;"; continue; } break;
      case '\n': if (breaks) { out += "&#10;"; continue; } break;
      case '\r': if (breaks) { out += "&#13;"; continue; } break;
      default:
        if (dbcs && c >= 0x81 && c <= 0xFE && i + 1 < n) {
          out.append(value.data() + i, 2);
          ++i;
          continue;
        }
    }
    out += static_cast<char>(c);
  }
  return out;
}

}  // namespace kovi
