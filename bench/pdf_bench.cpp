// The PDF import against `pdftoppm -r 150 -jpeg` (poppler-utils, the same library) of the same
// generated text-and-picture pages, and the import's peak memory at 1,000 pages against 100.
// Each run is a child process of its own (wall time, peak resident memory from wait4); the two
// sides alternate so the machine's other load falls on both alike.
//   pdf_bench [PAGES [ROUNDS]]      defaults: 100 pages, 5 rounds
#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Kovidesk/base/AppPaths.h"
#include "Kovidesk/base/WorkingTree.h"
#include "Kovidesk/pdf/PdfImporter.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "TempFolder.h"

namespace fs = std::filesystem;
using namespace kovi;

namespace {

// A4 at 150 dpi is 1240 x 1754 pixels: the import's pictures are twice the page, so the page is
// half of that.
constexpr const char* kDescription =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<magazine version=\"1\" title=\"\" pageWidth=\"620\" pageHeight=\"877\"/>\n";

class QuietUi : public IModalServices {
 public:
  void ShowMessage(const std::string& text, MessageIcon, const std::string&) override {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  std::vector<std::string> ChooseFilesToOpen(const FileDialogSpec&) override { return {}; }
  std::optional<std::string> ChooseFileToSave(const FileDialogSpec&) override { return {}; }
  std::optional<Rgb> ChooseColour() override { return {}; }
  std::optional<std::string> EditPageTemplate(const TemplateEditRequest&) override { return {}; }
  std::optional<PublishSettings> AskPublishSettings() override { return {}; }
};

// A magazine-like page: a photograph (smooth colour with grain), a column of text, a link to the
// next page and a web link.
void WriteDocument(const fs::path& path, int pages) {
  cairo_surface_t* photo = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 480, 320);
  unsigned char* data = cairo_image_surface_get_data(photo);
  int stride = cairo_image_surface_get_stride(photo);
  unsigned seed = 12345;
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 480; ++x) {
      seed = seed * 1103515245 + 12345;
      int grain = static_cast<int>((seed >> 16) % 40) - 20;
      auto* p = reinterpret_cast<uint32_t*>(data + y * stride) + x;
      int r = std::clamp(90 + x / 3 + grain, 0, 255), g = std::clamp(120 + y / 3 + grain, 0, 255),
          b = std::clamp(200 - x / 4 + grain, 0, 255);
      *p = (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    }
  cairo_surface_mark_dirty(photo);
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 595, 842);
  cairo_t* cr = cairo_create(surface);
  for (int page = 0; page < pages; ++page) {
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    cairo_scale(cr, 495.0 / 480, 330.0 / 320);
    cairo_set_source_surface(cr, photo, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_select_font_face(cr, "Noto Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    for (int line = 0; line < 36; ++line) {
      cairo_move_to(cr, 50, 410 + line * 11.5);
      std::string text = "Page " + std::to_string(page + 1) + ", line " + std::to_string(line + 1) +
                         ": the harbour wakes before the town, boats slip out at dawn.";
      cairo_show_text(cr, text.c_str());
    }
    // Each page a named destination, so that a link can go to a page not written yet.
    std::string here = "name='p" + std::to_string(page + 1) + "' x=0 y=0";
    cairo_tag_begin(cr, CAIRO_TAG_DEST, here.c_str());
    cairo_tag_end(cr, CAIRO_TAG_DEST);
    std::string next = "rect=[50 820 100 14] dest='p" + std::to_string((page + 1) % pages + 1) + "'";
    cairo_tag_begin(cr, CAIRO_TAG_LINK, next.c_str());
    cairo_tag_end(cr, CAIRO_TAG_LINK);
    cairo_tag_begin(cr, CAIRO_TAG_LINK, "rect=[400 820 140 14] uri='https://example.org/'");
    cairo_tag_end(cr, CAIRO_TAG_LINK);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_surface_destroy(photo);
}

struct Measured {
  double seconds = 0;
  long peakKiB = 0;
  bool ok = false;
};

Measured InChild(const std::function<int()>& body) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Measured m;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.peakKiB = usage.ru_maxrss;
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return m;
}

Measured Pdftoppm(const fs::path& pdf, const fs::path& out) {
  fs::remove_all(out);
  fs::create_directories(out);
  return InChild([&] {
    execlp("pdftoppm", "pdftoppm", "-r", "150", "-jpeg", pdf.c_str(), (out / "p").c_str(), nullptr);
    return 127;
  });
}

// The whole import: pictures, text, links, the description, and the project archive written.
Measured Import(const fs::path& pdf, const fs::path& base, const fs::path& project) {
  fs::remove_all(base);
  fs::create_directories(base);
  fs::remove(project);
  return InChild([&] {
    CTemporaryWorkingTree working(base.string() + "/");
    QuietUi ui;
    PdfImportOptions options;
    options.allInner = true;
    PdfImportResult result = ImportPdf(pdf.string(), options, kDescription,
                                       working.Paths().ResourcesFolder(), ui, {0, false});
    if (result.status != PdfImportStatus::Done) return 1;
    SaveOutcome saved = CProjectFlows::WriteProjectArchive(working.Paths(), std::move(result.description),
                                                           project.string(), ui);
    return saved.result == WorkResult::Done ? 0 : 1;
  });
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 100;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  test::TempFolder temp;
  const fs::path pdf = temp.path() / "magazine.pdf";
  WriteDocument(pdf, pages);

  std::vector<double> ours, theirs;
  for (int round = 0; round < rounds; ++round) {
    // Alternating which side goes first.
    for (int side = 0; side < 2; ++side) {
      bool oursNow = (round + side) % 2 == 0;
      Measured m = oursNow ? Import(pdf, temp.path() / "maker", temp.path() / "out.kvd")
                           : Pdftoppm(pdf, temp.path() / "ppm");
      if (!m.ok) {
        std::fprintf(stderr, "%s failed\n", oursNow ? "import" : "pdftoppm");
        return 1;
      }
      (oursNow ? ours : theirs).push_back(m.seconds);
    }
  }
  std::printf("%d pages, %d rounds, medians (wall time)\n", pages, rounds);
  std::printf("  import (pictures, text, links, project written): %.2f s, %.1f pages/s\n",
              Median(ours), pages / Median(ours));
  std::printf("  pdftoppm -r 150 -jpeg:                           %.2f s, %.1f pages/s\n",
              Median(theirs), pages / Median(theirs));
  std::printf("  speed ratio (pdftoppm time / import time): %.2f\n", Median(theirs) / Median(ours));

  // Peak memory at ten times the pages.
  const fs::path big = temp.path() / "big.pdf";
  WriteDocument(big, pages * 10);
  Measured small = Import(pdf, temp.path() / "maker", temp.path() / "out.kvd");
  Measured large = Import(big, temp.path() / "maker", temp.path() / "out.kvd");
  if (!small.ok || !large.ok) return 1;
  std::printf("peak memory: %d pages %ld KiB, %d pages %ld KiB, ratio %.2f\n", pages, small.peakKiB,
              pages * 10, large.peakKiB, double(large.peakKiB) / double(small.peakKiB));
  return 0;
}
