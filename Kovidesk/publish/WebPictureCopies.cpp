#include "Kovidesk/publish/WebPictureCopies.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <thread>
#include <utility>

#include "Kovidesk/publish/WebSitePage.h"
#include "moviehost/JsonString.h"
#include "platform/AtomicFile.h"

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

using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// Writes the picture under a temporary name, renamed into place when whole.
bool WriteCopy(GdkPixbuf* picture, const std::string& target, bool png) {
  GError* error = nullptr;
  platform::CAtomicFile part(target);
  part.CloseFd();
  const std::string quality = std::to_string(kJpegQuality);
  const gboolean saved =
      png ? gdk_pixbuf_save(picture, part.TempPath().c_str(), "png", &error, nullptr)
          : gdk_pixbuf_save(picture, part.TempPath().c_str(), "jpeg", &error, "quality",
                            quality.c_str(), nullptr);
  if (error) g_error_free(error);
  return saved && part.Commit(platform::Durability::Unsynced);
}

// gdk-pixbuf sets itself up lazily at the first load and save of each format (its modules, and
// the types and names they register): one small round of each on this thread, in folder, before
// the helpers start, so that they never race to do it.
void ReadyPixbuf(const std::string& folder) {
  static std::once_flag once;
  std::call_once(once, [&] {
    Pixbuf dot(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 4));
    if (!dot) return;
    gdk_pixbuf_fill(dot.get(), 0x808080ff);
    for (bool png : {false, true}) {
      const std::string file =
          folder + (png ? "/.kovi-pixbuf-ready.png" : "/.kovi-pixbuf-ready.jpg");
      if (!WriteCopy(dot.get(), file, png)) continue;
      int width = 0, height = 0;
      gdk_pixbuf_get_file_info(file.c_str(), &width, &height);
      GError* error = nullptr;
      Pixbuf back(gdk_pixbuf_new_from_file_at_scale(file.c_str(), 2, -1, TRUE, &error));
      if (error) g_error_free(error);
      if (back) Pixbuf(gdk_pixbuf_scale_simple(back.get(), 1, 1, GDK_INTERP_BILINEAR));
      std::error_code ec;
      fs::remove(file, ec);
    }
  });
}

// The copies of one picture, when it is a JPEG or PNG wider than twice the page. It is decoded
// once, at twice the page's width (a JPEG decodes straight to about that size), and the page-wide
// copy is scaled from that.
std::optional<PictureCopies> CopiesOf(const std::string& site, const std::string& picture,
                                      int pageWidth) {
  const fs::path relative(picture);
  const std::string extension = Lower(relative.extension().string());
  const bool png = extension == ".png";
  if (!png && extension != ".jpg" && extension != ".jpeg") return std::nullopt;
  const std::string path = site + "/" + picture;
  int width = 0, height = 0;
  if (!gdk_pixbuf_get_file_info(path.c_str(), &width, &height) || width <= 2 * pageWidth)
    return std::nullopt;
  GError* error = nullptr;
  Pixbuf large(gdk_pixbuf_new_from_file_at_scale(path.c_str(), 2 * pageWidth, -1, TRUE, &error));
  if (error) g_error_free(error);
  if (!large) return std::nullopt;
  const int largeHeight = gdk_pixbuf_get_height(large.get());
  Pixbuf small(gdk_pixbuf_scale_simple(large.get(), pageWidth, std::max(1, (largeHeight + 1) / 2),
                                       GDK_INTERP_BILINEAR));
  PictureCopies copies{picture, {}};
  for (auto [shown, pixels] :
       {std::pair{pageWidth, small.get()}, std::pair{2 * pageWidth, large.get()}}) {
    const std::string name =
        (relative.parent_path() / (relative.stem().string() + "." + std::to_string(shown) + "w" +
                                   relative.extension().string()))
            .generic_string();
    if (pixels != nullptr && WriteCopy(pixels, site + "/" + name, png))
      copies.widths.push_back({shown, name});
  }
  if (copies.widths.empty()) return std::nullopt;
  copies.widths.push_back({width, picture});
  return copies;
}

}  // namespace

int DescriptionPageWidth(std::string_view description) {
  static const std::regex root(R"(<magazine\b[^>]*\spageWidth\s*=\s*["'](\d{1,5})["'])");
  std::match_results<std::string_view::const_iterator> found;
  if (!std::regex_search(description.begin(), description.end(), found, root))
    return kDefaultPageWidth;
  const int width = std::stoi(found[1].str());
  return width > 0 ? width : kDefaultPageWidth;
}

std::vector<PictureCopies> MakePictureCopies(const std::string& site,
                                             const std::vector<std::string>& pictures,
                                             int pageWidth,
                                             const std::function<bool()>& cancelled) {
  // Decoding and encoding is the export's longest step: every core takes pictures in turn.
  std::vector<std::optional<PictureCopies>> results(pictures.size());
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  auto work = [&] {
    for (size_t i; !stop.load() && (i = next.fetch_add(1)) < pictures.size();)
      results[i] = CopiesOf(site, pictures[i], pageWidth);
  };
  const size_t helpers =
      std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()) - 1, pictures.size());
  if (helpers > 0) ReadyPixbuf(site);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
  // This thread works too, and it alone asks whether the author has cancelled.
  for (size_t i; !stop.load() && (i = next.fetch_add(1)) < pictures.size();) {
    if (cancelled && cancelled()) {
      stop.store(true);
      break;
    }
    results[i] = CopiesOf(site, pictures[i], pageWidth);
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<PictureCopies> made;
  for (std::optional<PictureCopies>& copies : results)
    if (copies) made.push_back(std::move(*copies));
  return made;
}

std::string PictureSizesScript(const std::vector<PictureCopies>& copies, const char* variable) {
  std::string script = std::string("window.") + variable + " = {";
  bool first = true;
  for (const PictureCopies& picture : copies) {
    if (!first) script += ",";
    first = false;
    script += JsonStringLiteral(picture.picture);
    script += ":[";
    for (size_t i = 0; i < picture.widths.size(); ++i) {
      if (i) script += ",";
      script += "[" + std::to_string(picture.widths[i].width) + ",";
      script += JsonStringLiteral(picture.widths[i].file);
      script += "]";
    }
    script += "]";
  }
  return script + "};\n";
}

}  // namespace kovi
