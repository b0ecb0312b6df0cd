#include "Kovidesk/publish/WebPictureCopies.h"

#include "Kovidesk/publish/WebSitePage.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>

namespace fs = std::filesystem;

namespace kovi {

namespace {

constexpr int kDefaultPageWidth = 400;
constexpr int kJpegQuality = 85;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct PixbufUnref {
  void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};

// Writes the picture scaled to `width` under a temporary name, renamed into place when whole.
bool WriteCopy(const std::string& source, const std::string& target, int width, bool png) {
  GError* error = nullptr;
  std::unique_ptr<GdkPixbuf, PixbufUnref> scaled(
      gdk_pixbuf_new_from_file_at_scale(source.c_str(), width, -1, TRUE, &error));
  if (!scaled) {
    if (error) g_error_free(error);
    return false;
  }
  const std::string part = target + ".part";
  const std::string quality = std::to_string(kJpegQuality);
  const gboolean saved =
      png ? gdk_pixbuf_save(scaled.get(), part.c_str(), "png", &error, nullptr)
          : gdk_pixbuf_save(scaled.get(), part.c_str(), "jpeg", &error, "quality", quality.c_str(), nullptr);
  if (error) g_error_free(error);
  std::error_code ec;
  if (!saved) {
    fs::remove(part, ec);
    return false;
  }
  fs::rename(part, target, ec);
  if (ec) fs::remove(part, ec);
  return !ec;
}

}  // namespace

int DescriptionPageWidth(std::string_view description) {
  static const std::regex root(R"(<magazine\b[^>]*\spageWidth\s*=\s*["'](\d{1,5})["'])");
  std::match_results<std::string_view::const_iterator> found;
  if (!std::regex_search(description.begin(), description.end(), found, root)) return kDefaultPageWidth;
  const int width = std::stoi(found[1].str());
  return width > 0 ? width : kDefaultPageWidth;
}

std::vector<PictureCopies> MakePictureCopies(const std::string& site, const std::vector<std::string>& pictures,
                                             int pageWidth, const std::function<bool()>& cancelled) {
  std::vector<PictureCopies> made;
  for (const std::string& picture : pictures) {
    if (cancelled && cancelled()) break;
    const fs::path relative(picture);
    const std::string extension = Lower(relative.extension().string());
    const bool png = extension == ".png";
    if (!png && extension != ".jpg" && extension != ".jpeg") continue;
    const std::string path = site + "/" + picture;
    int width = 0, height = 0;
    if (!gdk_pixbuf_get_file_info(path.c_str(), &width, &height) || width <= 2 * pageWidth) continue;
    PictureCopies copies{picture, {}};
    for (int shown : {pageWidth, 2 * pageWidth}) {
      const std::string name =
          (relative.parent_path() / (relative.stem().string() + "." + std::to_string(shown) + "w" +
                                     relative.extension().string()))
              .generic_string();
      if (WriteCopy(path, site + "/" + name, shown, png)) copies.widths.push_back({shown, name});
    }
    if (copies.widths.empty()) continue;
    copies.widths.push_back({width, picture});
    made.push_back(std::move(copies));
  }
  return made;
}

std::string PictureSizesScript(const std::vector<PictureCopies>& copies) {
  std::string script = "window.koviPictureSizes = {";
  bool first = true;
  for (const PictureCopies& picture : copies) {
    if (!first) script += ",";
    first = false;
    script += ScriptString(picture.picture);
    script += ":[";
    for (size_t i = 0; i < picture.widths.size(); ++i) {
      if (i) script += ",";
      script += "[" + std::to_string(picture.widths[i].width) + ",";
      script += ScriptString(picture.widths[i].file);
      script += "]";
    }
    script += "]";
  }
  return script + "};\n";
}

}  // namespace kovi
