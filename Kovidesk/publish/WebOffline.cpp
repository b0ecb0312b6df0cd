/*
 * Builds the text of a web manifest and a sorted JSON list of a site's files, as strings that the
 * caller has to store. The picture path CoverPicture takes from the description has the form
 * WebManifest expects for its icon. Both that icon and the listed files pass through SiteAddress
 * before they are quoted as JSON, so one file is spelled alike in both. SiteFileList reads the
 * folder when it is called, so a file written later is not in its list.
 */
#include "Kovidesk/publish/WebOffline.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Kovidesk/publish/WebSitePage.h"
#include "Kovidesk/xml/XmlDocument.h"
#include "moviehost/JsonString.h"
#include "protocol/MakerProtocol.h"

namespace fs = std::filesystem;

namespace kovi {

namespace {

// The extension is compared in lower case, so "Cover.PNG" gives image/png; an unknown or missing
// extension counts as JPEG.
std::string PictureType(std::string_view file) {
  std::string extension = fs::path(std::string(file)).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".png") return "image/png";
  if (extension == ".gif") return "image/gif";
  if (extension == ".webp") return "image/webp";
  return "image/jpeg";
}

}  // namespace

std::string SiteAddress(std::string_view path) {
  std::string address;
  for (const char ch : path) {
    // Unsigned, because isalnum must not get a negative value; a letter outside ASCII is escaped
    // byte by byte, "é" in UTF-8 as "%C3%A9".
    const unsigned char c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      address += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the closing zero.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      address += escaped;
    }
  }
  return address;
}

std::string CoverPicture(std::string_view description) {
  CXmlDocument doc;
  if (!doc.Parse(description)) return {};
  doc.ResetPosition();
  if (!doc.FindNext() || !doc.EnterElement() || !doc.FindNext(desc::element::kCoverPage)) return {};
  std::string picture = doc.GetAttribute(desc::attribute::kRightBackground);
  // The left background counts only where the right one is missing or empty.
  if (picture.empty()) picture = doc.GetAttribute(desc::attribute::kLeftBackground);
  // SiteAddress would escape a backslash as "%5C" instead of taking it as a folder separator.
  std::replace(picture.begin(), picture.end(), '\\', '/');
  return picture;
}

std::string WebManifest(std::string_view title, std::string_view language,
                        std::string_view coverPicture) {
  std::string manifest =
      "{\n  \"name\": " + JsonStringLiteral(title.empty() ? std::string_view("Kovi") : title) +
      ",\n  \"short_name\": " + JsonStringLiteral(title.empty() ? std::string_view("Kovi") : title);
  if (!language.empty()) manifest += ",\n  \"lang\": " + JsonStringLiteral(language);
  manifest +=
      ",\n  \"start_url\": \"./\",\n  \"scope\": \"./\",\n  \"display\": \"standalone\",\n"
      "  \"background_color\": \"#1c1d22\",\n  \"theme_color\": \"#1c1d22\"";
  if (!coverPicture.empty()) {
    manifest += ",\n  \"icons\": [{ \"src\": " + JsonStringLiteral(SiteAddress(coverPicture)) +
                ", \"sizes\": \"any\", \"type\": \"" + PictureType(coverPicture) +
                "\", \"purpose\": \"any\" }]";
  }
  return manifest + "\n}\n";
}

std::string SiteFileList(const std::string& site) {
  std::vector<std::string> files;
  // With an error code the walk throws nothing: a folder that cannot be opened gives an empty
  // list.
  std::error_code ec;
  for (fs::recursive_directory_iterator it(site, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec))
      files.push_back(it->path().lexically_relative(site).generic_string());
  }
  // The order in which a folder is walked is unspecified; sorting gives the same text for the same
  // files.
  std::sort(files.begin(), files.end());
  std::string list = "[";
  for (size_t i = 0; i < files.size(); ++i)
    list += (i ? ",\n  " : "\n  ") + JsonStringLiteral(SiteAddress(files[i]));
  return list + "\n]\n";
}

}  // namespace kovi
