// Reading what an import wrote: the description's pages and elements, and picture pixels.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "Kovidesk/base/ModalServices.h"

namespace kovi::test {

// Progress and cancel only: the import asks nothing else.
class ImportUi : public IModalServices {
 public:
  void ShowMessage(const std::string&, MessageIcon, const std::string&) override {}
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  std::vector<std::string> ChooseFilesToOpen(const FileDialogSpec&) override { return {}; }
  std::optional<std::string> ChooseFileToSave(const FileDialogSpec&) override { return {}; }
  std::optional<Rgb> ChooseColour() override { return {}; }
  std::optional<std::string> EditPageTemplate(const TemplateEditRequest&) override { return {}; }
  std::optional<PublishSettings> AskPublishSettings() override { return {}; }
  void ReportProgress(uint64_t done, uint64_t total) override {
    reports.push_back({done, total});
    if (cancelAfter >= 0 && done >= static_cast<uint64_t>(cancelAfter)) cancelled = true;
  }
  bool CancelRequested() const override { return cancelled; }

  std::vector<std::pair<uint64_t, uint64_t>> reports;
  int cancelAfter = -1;  // cancels once this many pages are reported done
  bool cancelled = false;
};

struct Rgb8 {
  int r = -1, g = -1, b = -1;
};

inline bool Near(const Rgb8& c, int r, int g, int b, int tolerance = 12) {
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
         std::abs(c.b - b) <= tolerance;
}

struct Picture {
  int width = 0, height = 0;
  Rgb8 at(double fx, double fy) const { return pixelAt(fx, fy); }
  std::function<Rgb8(double, double)> pixelAt;
};

// The picture's size and its pixel at a fraction of its width and height.
inline Picture ReadPicture(const std::filesystem::path& path) {
  Picture picture;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
  if (!pixbuf) return picture;
  picture.width = gdk_pixbuf_get_width(pixbuf);
  picture.height = gdk_pixbuf_get_height(pixbuf);
  std::shared_ptr<GdkPixbuf> held(pixbuf, g_object_unref);
  picture.pixelAt = [held](double fx, double fy) {
    GdkPixbuf* p = held.get();
    int x = static_cast<int>(fx * (gdk_pixbuf_get_width(p) - 1));
    int y = static_cast<int>(fy * (gdk_pixbuf_get_height(p) - 1));
    const guchar* px = gdk_pixbuf_get_pixels(p) + y * gdk_pixbuf_get_rowstride(p) +
                       x * gdk_pixbuf_get_n_channels(p);
    return Rgb8{px[0], px[1], px[2]};
  };
  return picture;
}

// A library path ("pictureLib\\a.jpg") as a file below the resources folder.
inline std::filesystem::path LibraryFile(const std::filesystem::path& resources, std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return resources / path;
}

// The magazine's pages in reading order: cover, inner pages, back cover.
inline std::vector<pugi::xml_node> ReadingOrder(const pugi::xml_document& doc) {
  std::vector<pugi::xml_node> pages;
  pugi::xml_node root = doc.document_element();
  if (pugi::xml_node c = root.child("coverPage")) pages.push_back(c);
  for (pugi::xml_node p : root.child("pages").children("page")) pages.push_back(p);
  if (pugi::xml_node b = root.child("backCover")) pages.push_back(b);
  return pages;
}

// The words of the page's text elements, joined by blanks.
inline std::string PageWords(const pugi::xml_node& page) {
  std::string words;
  for (pugi::xml_node e : page.children("element"))
    if (std::string(e.attribute("elementType").value()) == "text")
      words += std::string(e.child_value("content")) + " ";
  return words;
}

}  // namespace kovi::test
