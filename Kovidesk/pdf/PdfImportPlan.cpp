/*
 * Does the arithmetic of an import on plain numbers, without touching a PDF. A typed range is
 * parsed and checked, PlanSlices turns the chosen range into slices, and the slices decide the new
 * magazine's shape and, through FitSlice, where each lands. Slices refer to pages by their index
 * in the list of sizes, so PlanSlices and NewMagazinePageSize must be given the same list. Ranges
 * count pages from 1, slices from 0.
 */
#include "Kovidesk/pdf/PdfImportPlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "language/TextMarker.h"

namespace kovi {

namespace {

constexpr double kMaxAspect = 1000;

// The end check refuses trailing characters, since from_chars stops at the first one it cannot
// use; a number too large for int sets ec, and 0 is refused here as well.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1) return {};
  return value;
}

}  // namespace

std::optional<std::pair<int, int>> ParsePageRange(const std::string& text) {
  // "4" gives {4, 4}, "3-" gives {3, 0} and "-5" gives {1, 5}; "5-2" and "-" give nothing.
  size_t dash = text.find('-');
  if (dash == std::string::npos) {
    auto page = Number(text);
    if (!page) return {};
    return std::pair{*page, *page};
  }
  std::string_view from = std::string_view(text).substr(0, dash);
  std::string_view to = std::string_view(text).substr(dash + 1);
  if (from.empty() && to.empty()) return {};
  auto first = from.empty() ? std::optional<int>(1) : Number(from);
  // 0 means up to the document's last page, as in PdfImportOptions::lastPage. It comes only from
  // an empty end, as Number refuses a typed 0.
  auto last = to.empty() ? std::optional<int>(0) : Number(to);
  if (!first || !last || (*last != 0 && *last < *first)) return {};
  return std::pair{*first, *last};
}

namespace {
std::string OutsideTheDocument(int pageCount) {
  return Filled(Tr(N_("页码范围超出了PDF文档的页数（共{count}页）。")),
                {{"{count}", std::to_string(pageCount)}});
}
}  // namespace

std::string PageRangeProblem(const std::string& text, int pageCount) {
  if (text.empty()) return {};
  const auto range = ParsePageRange(text);
  if (!range) return Tr(N_("页码范围应写成“2-5”这样的形式。"));
  if (std::max(range->first, 1) > pageCount) return OutsideTheDocument(pageCount);
  return {};
}

bool IsDrawablePageSize(const PdfPageSize& page) {
  if (!std::isfinite(page.width) || !std::isfinite(page.height)) return false;
  if (page.width <= 0 || page.height <= 0) return false;
  double ratio = page.width / page.height;
  return ratio <= kMaxAspect && ratio >= 1 / kMaxAspect;
}

std::vector<PdfSlice> PlanSlices(const PdfImportOptions& options,
                                 const std::vector<PdfPageSize>& pages, std::string& problem) {
  std::vector<PdfSlice> slices;
  int count = static_cast<int>(pages.size());
  int first = std::max(options.firstPage, 1);
  int last = options.lastPage <= 0 ? count : std::min(options.lastPage, count);
  if (first > last) {
    problem = OutsideTheDocument(count);
    return slices;
  }
  for (int i = first - 1; i < last; ++i) {
    const PdfPageSize& size = pages[static_cast<size_t>(i)];
    // A square page is not a spread and stays whole.
    if (options.spreads && size.width > size.height) {
      slices.push_back({i, PageHalf::Left});
      slices.push_back({i, PageHalf::Right});
    } else {
      slices.push_back({i, PageHalf::Whole});
    }
  }
  return slices;
}

PdfPageSize NewMagazinePageSize(const std::vector<PdfSlice>& slices,
                                const std::vector<PdfPageSize>& pages, bool allInner,
                                PdfPageSize current) {
  size_t first = 0, end = slices.size();
  // With one or two slices nothing would remain once the covers are left out, so they are counted.
  if (!allInner && slices.size() > 2) {
    first = 1;
    end = slices.size() - 1;
  }
  // Shapes a few thousandths apart are one shape.
  std::map<long, size_t> count;
  for (size_t i = first; i < end; ++i) {
    const PdfPageSize& page = pages[static_cast<size_t>(slices[i].pdfPage)];
    double width = slices[i].half == PageHalf::Whole ? page.width : page.width / 2;
    // The aspect in thousandths is the key: 595 x 842 gives 0.7067, so 707.
    if (IsDrawablePageSize({width, page.height})) ++count[std::lround(width / page.height * 1000)];
  }
  if (count.empty()) return current;
  // The map is sorted and max_element returns the first of equals, so on a tie the narrowest shape
  // wins.
  auto most = std::max_element(count.begin(), count.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
  const double aspect = static_cast<double>(most->first) / 1000;
  // Solves width * height = area with width / height = aspect: 800 x 1000 at aspect 0.5 becomes
  // 632 x 1265.
  const double area = current.width * current.height;
  PdfPageSize size;
  size.width = std::round(std::sqrt(area * aspect));
  size.height = std::round(std::sqrt(area / aspect));
  // A shape as good as the current one keeps it.
  if (std::fabs(size.width - current.width) <= 2 && std::fabs(size.height - current.height) <= 2)
    return current;
  return size;
}

unsigned WorkerCount(unsigned processors, int pictureWidth, int pictureHeight, int documentPages,
                     uint64_t physicalMemory) {
  constexpr uint64_t kMostBudget = uint64_t{1} << 30;
  constexpr uint64_t kImport = uint64_t{32} << 20;
  constexpr uint64_t kBytesAPixel = 8;  // the drawn page, and its RGB copy for JPEG
  constexpr uint64_t kDocument = uint64_t{4} << 20;
  constexpr uint64_t kBytesAPage = 3 << 10;
  const uint64_t budget =
      physicalMemory > 0 ? std::min(kMostBudget, physicalMemory / 4) : kMostBudget;
  const uint64_t pixels =
      uint64_t(std::max(pictureWidth, 1)) * uint64_t(std::max(pictureHeight, 1));
  const uint64_t worker =
      kBytesAPixel * pixels + kDocument + kBytesAPage * uint64_t(std::max(documentPages, 0));
  // The comparison keeps the unsigned subtraction from wrapping on a small budget. With 8 GiB of
  // memory the budget is 1 GiB; pictures of 1600 x 2000 and a document of 100 pages take about
  // 30.1 million bytes a worker, so 34 fit.
  const uint64_t fit = budget > kImport ? (budget - kImport) / worker : 0;
  return static_cast<unsigned>(
      std::clamp<uint64_t>(std::min<uint64_t>(processors, fit), 1, 1u << 16));
}

unsigned WorkersToRun(int requested, unsigned chosen, unsigned processors, size_t slices) {
  uint64_t workers = requested > 0 ? static_cast<uint64_t>(requested) : chosen;
  if (processors > 0) workers = std::min<uint64_t>(workers, processors);
  workers = std::min<uint64_t>(workers, slices);
  // Raised to one last, so that no earlier limit of zero can leave the import without a worker.
  return static_cast<unsigned>(std::max<uint64_t>(workers, 1));
}

SliceTransform FitSlice(const PdfPageSize& page, PageHalf half, double pageWidth,
                        double pageHeight) {
  SliceTransform t;
  t.sourceWidth = half == PageHalf::Whole ? page.width : page.width / 2;
  t.sourceHeight = page.height;
  t.sourceX = half == PageHalf::Right ? page.width / 2 : 0;
  // The smaller scale lets both sides fit: 600 x 800 on a 900 x 1000 page gives 1.25, a drawn
  // width of 750 and offsetX 75. The page's sides must not be zero, which IsDrawablePageSize rules
  // out beforehand.
  t.scale = std::min(pageWidth / t.sourceWidth, pageHeight / t.sourceHeight);
  t.offsetX = (pageWidth - t.sourceWidth * t.scale) / 2;
  t.offsetY = (pageHeight - t.sourceHeight * t.scale) / 2;
  return t;
}

}  // namespace kovi
