#include "Kovidesk/pdf/PictureEncoding.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <filesystem>

#include "platform/AtomicFile.h"

namespace kovi {

namespace {

constexpr const char* kJpegQuality = "85";
constexpr size_t kPaletteSize = 256;

struct Encoded {
  gchar* bytes = nullptr;
  gsize size = 0;
  // g_free accepts null, so a buffer that was never filled needs no check.
  ~Encoded() { g_free(bytes); }
};

bool EncodeJpeg(GdkPixbuf* pixbuf, Encoded& out) {
  GError* error = nullptr;
  gboolean ok = gdk_pixbuf_save_to_buffer(pixbuf, &out.bytes, &out.size, "jpeg", &error, "quality",
                                          kJpegQuality, nullptr);
  g_clear_error(&error);
  return ok;
}

// The picture as a palette of its colours and one index a pixel; false when it has more colours
// than a palette holds (a photograph).
bool ToPalette(const PagePicture& picture, std::vector<png_color>& palette,
               std::vector<uint8_t>& indices) {
  // An open-addressed table of the colours met; a page of text is mostly runs of one colour, so
  // the colour before is tried first.
  constexpr size_t kSlots = 1024;
  std::array<uint32_t, kSlots> colours;
  std::array<uint8_t, kSlots> indexOf{};
  colours.fill(0xFFFFFFFFu);
  const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  indices.resize(pixels);
  uint32_t last = 0xFFFFFFFFu;
  uint8_t lastIndex = 0;
  const uint32_t* p = picture.pixels.data();
  for (size_t i = 0; i < pixels; ++i, ++p) {
    const uint32_t colour = *p & 0xFFFFFFu;
    if (colour != last) {
      size_t slot = (colour * 2654435761u) >> 22;  // the top 10 bits
      while (colours[slot] != colour && colours[slot] != 0xFFFFFFFFu) slot = (slot + 1) % kSlots;
      if (colours[slot] != colour) {
        if (palette.size() == kPaletteSize) return false;
        colours[slot] = colour;
        indexOf[slot] = static_cast<uint8_t>(palette.size());
        palette.push_back({static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                           static_cast<png_byte>(colour)});
      }
      last = colour;
      lastIndex = indexOf[slot];
    }
    indices[i] = lastIndex;
  }
  return true;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// A picture of few colours as a PNG with a palette: a third of the bytes of RGB to compress, and
// no filters, which do nothing for indices but cost most of the time.
bool EncodePalettePng(const PagePicture& picture, std::vector<uint8_t>& indices,
                      std::vector<uint8_t>& out) {
  out.clear();
  std::vector<png_color> palette;
  if (!ToPalette(picture, palette, indices)) return false;
  std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
  for (size_t y = 0; y < rows.size(); ++y)
    rows[y] = indices.data() + y * static_cast<size_t>(picture.width);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // Beyond this level deflate takes half as long again for a sixth less.
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WriteWhole(const void* bytes, size_t size, const std::string& path) {
  // Pictures drawn again from the PDF if lost: no sync.
  return platform::WriteFileAtomically(path, {static_cast<const char*>(bytes), size},
                                       platform::Durability::Unsynced);
}

}  // namespace

std::string WritePagePicture(const PagePicture& picture, const std::string& folder,
                             const std::string& stem) {
  PictureScratch scratch;
  return WritePagePicture(picture, folder, stem, scratch);
}

std::string WritePagePicture(const PagePicture& picture, const std::string& folder,
                             const std::string& stem, PictureScratch& scratch) {
  if (picture.pixels.empty()) return {};
  std::vector<uint8_t>& png = scratch.png;
  bool havePng = EncodePalettePng(picture, scratch.pixels, png);
  // JPEG spends a bit a pixel and more on text at its quality: a PNG smaller than that needs no
  // JPEG made to be compared with.
  const size_t bitAPixel =
      static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) / 8;
  Encoded jpeg;
  bool haveJpeg = false;
  if (!havePng || png.size() > bitAPixel) {
    std::vector<uint8_t>& rgb = scratch.pixels;  // the indices are done with
    rgb.resize(picture.pixels.size() * 3);
    uint8_t* out = rgb.data();
    for (uint32_t p : picture.pixels) {
      *out++ = static_cast<uint8_t>(p >> 16);
      *out++ = static_cast<uint8_t>(p >> 8);
      *out++ = static_cast<uint8_t>(p);
    }
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, picture.width,
                                 picture.height, picture.width * 3, nullptr, nullptr);
    if (!pixbuf) return {};
    haveJpeg = EncodeJpeg(pixbuf, jpeg);
    g_object_unref(pixbuf);
  }
  bool usePng = havePng && (!haveJpeg || png.size() <= jpeg.size);
  if (!usePng && !haveJpeg) return {};
  std::string name = stem + (usePng ? ".png" : ".jpg");
  bool written = usePng ? WriteWhole(png.data(), png.size(), folder + name)
                        : WriteWhole(jpeg.bytes, jpeg.size, folder + name);
  return written ? name : std::string();
}

}  // namespace kovi
