// The PDF import against `pdftoppm` (poppler-utils, the same library) making JPEG pictures of the
// same size and quality: its CPU per page against one pdftoppm process, its wall time against
// pdftoppm run in as many processes as the import has workers, each over its own page range, and
// the import's peak memory at ten times the pages with 1, 2 and as many workers as it would choose
// here. Each run is a child process of its own (wall time and CPU from wait4; the import runs in a
// fresh program, its resident memory sampled through the run); the sides alternate so the
// machine's other load falls on all alike, and every round is printed.
//   pdf_bench [PAGES [ROUNDS [WORKERS [FILE.pdf]]]]
// defaults: 100 pages of a generated magazine, 5 rounds, one worker per core. With FILE.pdf that
// document is measured instead (no memory rounds).
#include <cairo-pdf.h>
#include <cairo.h>
#include <poppler.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Kovidesk/base/AppPaths.h"
#include "Kovidesk/base/WorkingTree.h"
#include "Kovidesk/pdf/PageRaster.h"
#include "Kovidesk/pdf/PdfDocument.h"
#include "Kovidesk/pdf/PdfImportPlan.h"
#include "Kovidesk/pdf/PdfImporter.h"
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
    std::string next =
        "rect=[50 820 100 14] dest='p" + std::to_string((page + 1) % pages + 1) + "'";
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
  double seconds = 0;  // wall
  double cpu = 0;      // user and system, of every process
  long peakKiB = 0;    // the largest resident size sampled, of the largest process
  bool ok = false;
};

// The resident size of a running process, KiB; 0 once it is gone.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Runs each body in a child process of its own, all at once, and waits for all, sampling their
// resident sizes every 2 ms.
Measured InChildren(const std::vector<std::function<int()>>& bodies) {
  auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> pids;
  for (const auto& body : bodies) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    pids.push_back(pid);
  }
  Measured m;
  m.ok = true;
  size_t running = pids.size();
  while (running > 0) {
    for (pid_t& pid : pids) {
      if (pid == 0) continue;
      m.peakKiB = std::max(m.peakKiB, ResidentKiB(pid));
      int status = 0;
      rusage usage{};
      if (wait4(pid, &status, WNOHANG, &usage) != pid) continue;
      m.cpu += usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
               usage.ru_stime.tv_usec / 1e6;
      m.ok = m.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
      pid = 0;
      --running;
    }
    if (running > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return m;
}

// pdftoppm in `processes` processes, each over its own range of the pages.
Measured Pdftoppm(const fs::path& pdf, int pages, int width, int height, int processes,
                  const fs::path& out) {
  fs::remove_all(out);
  fs::create_directories(out);
  std::vector<std::function<int()>> bodies;
  for (int i = 0; i < processes; ++i) {
    int first = pages * i / processes + 1, last = pages * (i + 1) / processes;
    if (first > last) continue;
    bodies.push_back([=] {
      std::string f = std::to_string(first), l = std::to_string(last);
      std::string w = std::to_string(width), h = std::to_string(height);
      std::string prefix = (out / ("r" + std::to_string(i))).string();
      execlp("pdftoppm", "pdftoppm", "-f", f.c_str(), "-l", l.c_str(), "-scale-to-x", w.c_str(),
             "-scale-to-y", h.c_str(), "-jpeg", "-jpegopt", "quality=85", pdf.c_str(),
             prefix.c_str(), nullptr);
      return 127;
    });
  }
  return InChildren(bodies);
}

// The import itself, in this program started afresh (so that its memory is its own): every page
// drawn into a picture, its text and links read and placed, the outline read and the description
// written; at the caller's priority with `workers` workers.
int ImportOnce(const fs::path& pdf, const fs::path& base, int workers) {
  CTemporaryWorkingTree working(base.string() + "/");
  QuietUi ui;
  PdfImportOptions options;
  options.allInner = true;
  PdfImportResult result =
      ImportPdf(pdf.string(), options, kDescription, working.Paths().ResourcesFolder(),
                working.Paths().KoviInfoFile(), ui, {workers, false});
  if (result.status != PdfImportStatus::Done) std::fprintf(stderr, "%s\n", result.message.c_str());
  return result.status == PdfImportStatus::Done ? 0 : 1;
}

constexpr const char* kImportOnce = "--import-once";

Measured Import(const fs::path& pdf, const fs::path& base, int workers) {
  fs::remove_all(base);
  fs::create_directories(base);
  return InChildren({[&] {
    const std::string w = std::to_string(workers);
    execl("/proc/self/exe", "pdf_bench", kImportOnce, pdf.c_str(), base.c_str(), w.c_str(),
          nullptr);
    return 127;
  }});
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The size of the pictures the import makes of the document: the new magazine's page, twice.
bool ImportPictureSize(const fs::path& pdf, int& pages, int& width, int& height) {
  PdfDocument::Opened opened = PdfDocument::Open(pdf.string(), "");
  if (!opened.document) return false;
  pages = opened.document->PageCount();
  std::vector<PdfPageSize> sizes;
  for (int i = 0; i < pages; ++i) {
    PdfPagePtr page = opened.document->Page(i);
    PdfPageSize size;
    if (page) poppler_page_get_size(page.get(), &size.width, &size.height);
    sizes.push_back(size);
  }
  PdfImportOptions options;
  options.allInner = true;
  std::string problem;
  std::vector<PdfSlice> slices = PlanSlices(options, sizes, problem);
  PdfPageSize page = NewMagazinePageSize(slices, sizes, true, {620, 877});
  PictureSize(page.width, page.height, width, height);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == kImportOnce)
    return ImportOnce(argv[2], argv[3], std::atoi(argv[4]));
  const int requestedPages = argc > 1 ? std::atoi(argv[1]) : 100;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const int workers = argc > 3 && std::atoi(argv[3]) > 0
                          ? std::atoi(argv[3])
                          : static_cast<int>(std::max(1u, UsableProcessors()));
  test::TempFolder temp;
  fs::path pdf = temp.path() / "magazine.pdf";
  if (argc > 4)
    pdf = argv[4];
  else
    WriteDocument(pdf, requestedPages);
  int pages = 0, width = 0, height = 0;
  if (!ImportPictureSize(pdf, pages, width, height)) {
    std::fprintf(stderr, "%s: not a readable PDF\n", pdf.c_str());
    return 1;
  }
  std::printf(
      "%s: %d pages, pictures %d x %d, JPEG quality 85, %d workers (%u cores, %u of them usable)\n",
      argc > 4 ? pdf.filename().c_str() : "generated magazine", pages, width, height, workers,
      std::thread::hardware_concurrency(), UsableProcessors());

  std::vector<double> importWall, importCpu, ppmCpu, ppmWall;
  for (int round = 0; round < rounds; ++round) {
    Measured import, one, many;
    // Which side goes first alternates.
    for (int side = 0; side < 3; ++side) {
      switch ((side + round) % 3) {
        case 0:
          import = Import(pdf, temp.path() / "maker", workers);
          break;
        case 1:
          one = Pdftoppm(pdf, pages, width, height, 1, temp.path() / "ppm");
          break;
        case 2:
          many = Pdftoppm(pdf, pages, width, height, workers, temp.path() / "ppm");
          break;
      }
    }
    if (!import.ok || !one.ok || !many.ok) {
      std::fprintf(stderr, "round %d: %s failed\n", round + 1,
                   !import.ok ? "the import" : "pdftoppm");
      return 1;
    }
    std::printf(
        "round %d: import %.2f s wall, %.2f s CPU (%.1f ms a page), peak %ld KiB | "
        "pdftoppm 1 process %.2f s CPU (%.1f ms a page) | pdftoppm %d processes %.2f s wall\n",
        round + 1, import.seconds, import.cpu, import.cpu * 1000 / pages, import.peakKiB, one.cpu,
        one.cpu * 1000 / pages, workers, many.seconds);
    importWall.push_back(import.seconds);
    importCpu.push_back(import.cpu);
    ppmCpu.push_back(one.cpu);
    ppmWall.push_back(many.seconds);
  }
  std::printf(
      "medians of %d rounds: CPU a page import / pdftoppm %.2f (goal <= 1.0); wall time "
      "import / pdftoppm in %d processes %.2f (goal <= 1.0)\n",
      rounds, Median(importCpu) / Median(ppmCpu), workers, Median(importWall) / Median(ppmWall));
  if (argc > 4) return 0;

  // Peak memory at ten times the pages, with one worker, two, and as many as the import chooses
  // on this machine; the order alternates between rounds.
  const fs::path big = temp.path() / "big.pdf";
  WriteDocument(big, pages * 10);
  const uint64_t memory = static_cast<uint64_t>(std::max(0L, sysconf(_SC_PHYS_PAGES))) *
                          static_cast<uint64_t>(std::max(0L, sysconf(_SC_PAGESIZE)));
  const int chosen =
      static_cast<int>(WorkerCount(UsableProcessors(), width, height, pages * 10, memory));
  std::vector<int> counts{1};
  for (int w : {2, chosen})
    if (std::find(counts.begin(), counts.end(), w) == counts.end()) counts.push_back(w);
  std::printf("memory rounds: %d pages against %d, workers", pages, pages * 10);
  for (int w : counts) std::printf(" %d", w);
  std::printf(" (%d as the import chooses for %d pages with %.1f GiB)\n", chosen, pages * 10,
              memory / double(1 << 30));
  std::vector<std::vector<double>> ratios(counts.size());
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < counts.size(); ++i) {
      const int w = counts[i];
      Measured small, large;
      if ((round + int(i)) % 2 == 0) {
        small = Import(pdf, temp.path() / "maker", w);
        large = Import(big, temp.path() / "maker", w);
      } else {
        large = Import(big, temp.path() / "maker", w);
        small = Import(pdf, temp.path() / "maker", w);
      }
      if (!small.ok || !large.ok) return 1;
      const double ratio = double(large.peakKiB) / double(small.peakKiB);
      ratios[i].push_back(ratio);
      std::printf("round %d, %d worker%s: peak %d pages %ld KiB, %d pages %ld KiB, ratio %.2f\n",
                  round + 1, w, w == 1 ? "" : "s", pages, small.peakKiB, pages * 10, large.peakKiB,
                  ratio);
    }
  }
  for (size_t i = 0; i < counts.size(); ++i)
    std::printf("median of %d rounds, %d worker%s: peak memory ratio %.2f (goal <= 1.1)\n", rounds,
                counts[i], counts[i] == 1 ? "" : "s", Median(ratios[i]));
  return 0;
}
