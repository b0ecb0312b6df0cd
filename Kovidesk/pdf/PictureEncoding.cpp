/*
 * The page's RGB bytes are wrapped in a pixbuf and encoded in memory as JPEG, and also as PNG when
 * a sample of the pixels shows few colours. The sizes of the two buffers decide which one goes to
 * disk, so nothing is written before the choice is made. When one encoder fails, the other's
 * result is used if there is one.
 */
#include "Kovidesk/pdf/PictureEncoding.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <filesystem>
#include <unordered_set>

namespace kovi {

namespace {

constexpr const char* kJpegQuality = "85";
constexpr size_t kFlatColourLimit = 256;

struct Encoded {
  gchar* bytes = nullptr;
  gsize size = 0;
  // g_free accepts null, so a buffer that was never filled needs no check.
  ~Encoded() { g_free(bytes); }
};

bool Encode(GdkPixbuf* pixbuf, const char* type, Encoded& out) {
  GError* error = nullptr;
  gboolean ok = std::string(type) == "jpeg"
                    ? gdk_pixbuf_save_to_buffer(pixbuf, &out.bytes, &out.size, type, &error,
                                                "quality", kJpegQuality, nullptr)
                    : gdk_pixbuf_save_to_buffer(pixbuf, &out.bytes, &out.size, type, &error,
                                                "compression", "6", nullptr);
  g_clear_error(&error);
  return ok;
}

bool WriteWhole(const Encoded& data, const std::string& path) {
  std::string part = path + ".part";
  FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(data.bytes, 1, data.size, file) == data.size;
  // fclose stands first so that the file is closed even after a short write. It also flushes, so a
  // full disk may show only here.
  ok = std::fclose(file) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(part, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace

bool LooksFlat(const PagePicture& picture) {
  std::unordered_set<uint32_t> colours;
  const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  // Every seventh pixel is plenty to tell a photograph from flat colour and text.
  for (size_t i = 0; i < pixels; i += 7) {
    const uint8_t* p = picture.rgb.data() + i * 3;
    colours.insert((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]);
    // The 257th distinct colour ends the scan, so a photograph costs only a short look.
    if (colours.size() > kFlatColourLimit) return false;
  }
  return true;
}

std::string WritePagePicture(const PagePicture& picture, const std::string& folder,
                             const std::string& stem) {
  if (picture.rgb.empty()) return {};
  // The pixbuf borrows picture.rgb without copying or freeing it. Rows are packed, so 100 pixels
  // take exactly 300 bytes.
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_data(picture.rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, picture.width,
                               picture.height, picture.width * 3, nullptr, nullptr);
  if (!pixbuf) return {};
  Encoded jpeg, png;
  bool haveJpeg = Encode(pixbuf, "jpeg", jpeg);
  bool havePng = LooksFlat(picture) && Encode(pixbuf, "png", png);
  g_object_unref(pixbuf);
  // On equal sizes PNG wins, as it loses no detail.
  bool usePng = havePng && (!haveJpeg || png.size <= jpeg.size);
  if (!usePng && !haveJpeg) return {};
  std::string name = stem + (usePng ? ".png" : ".jpg");
  return WriteWhole(usePng ? png : jpeg, folder + name) ? name : std::string();
}

}  // namespace kovi
