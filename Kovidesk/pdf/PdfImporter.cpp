/*
 * Turns a PDF into picture files and a written magazine description. ImportPdf opens the document
 * to read sizes, outline and title, settles the slices and the page size, and closes it; worker
 * threads then draw the slices, each from a copy of its own. They meet in Job, where results,
 * count and failure are kept under one mutex while the calling thread reports progress and watches
 * for a cancel. Once the workers are joined, the description is written from the results and the
 * spooled elements. A cancel or failure from the drawing on removes the pictures again.
 */
#include "Kovidesk/pdf/PdfImporter.h"

#include <malloc.h>
#include <poppler.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "Kovidesk/pdf/MagazineInsertion.h"
#include "Kovidesk/pdf/PageElementSpool.h"
#include "Kovidesk/pdf/PageRaster.h"
#include "Kovidesk/pdf/PageStretches.h"
#include "Kovidesk/pdf/PdfOutline.h"
#include "Kovidesk/pdf/PdfPageElements.h"
#include "Kovidesk/pdf/PictureEncoding.h"
#include "language/TextMarker.h"
#include "platform/AtomicFile.h"

namespace kovi {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPictureLibrary = "pictureLib";

// Works on the calling thread alone, so each worker calls it for itself. On Linux setpriority with
// a thread id changes that one thread, which makes it a fallback when SCHED_IDLE is refused.
void LowerToIdle() {
  sched_param none{};
  if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) != 0)
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}

// File names of the pictures: the PDF's name in plain letters, then a number that no picture of
// the library uses yet, then the slice's number.
std::string PictureStem(const std::string& pdfPath, const std::string& folder) {
  std::string name;
  for (char c : fs::path(pdfPath).stem().string())
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') name += c;
  // A name left empty once other characters are dropped, or one over 40 characters, is replaced.
  if (name.empty() || name.size() > 40) name = "pdf";
  std::error_code ec;
  // The "-p" in the comparison keeps "name-1" from matching the pictures of "name-10". A folder
  // that cannot be listed ends the search with the number at hand.
  for (int n = 1;; ++n) {
    std::string stem = name + "-" + std::to_string(n);
    bool used = false;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().filename().string().starts_with(stem + "-p")) used = true;
    if (!used) return stem;
  }
}

std::string SliceFileStem(const std::string& stem, size_t index) {
  char number[16];
  std::snprintf(number, sizeof number, "-p%04zu", index + 1);
  return stem + number;
}

// One worker's copy of the document and what it needs to draw slices.
struct Job {
  std::string pdfPath;
  std::string password;
  // Borrowed from ImportPdf, whose vector must stay unchanged until the workers are joined.
  const std::vector<PdfSlice>* slices = nullptr;
  MagazinePageSize pageSize;
  int pictureWidth = 0, pictureHeight = 0;
  std::string folder;  // the picture library, with "/"
  std::string stem;
  bool idle = true;

  // Guards results, finished and failure; once the workers are joined, ImportPdf reads them
  // without it.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::optional<SlicePage>> results;  // pictures and colours; the rest is spooled
  PageElementSpool spool;
  // Slices tried, including one that failed.
  size_t finished = 0;
  std::string failure;
  std::optional<CPageStretches> pages;
  std::atomic<bool> stop{false};
  // Poppler sets up its colour handling, one for the whole process, on the first page it draws
  // (unguarded): that page is drawn alone, and the others at once when it is done.
  std::mutex firstPage;
  std::atomic<bool> firstDrawn{false};
};

// A worker's picture and the room its encoding works in, kept from page to page.
struct PictureBuffers {
  std::vector<uint32_t> pixels;
  PictureScratch scratch;
};

std::optional<SlicePage> DrawOne(const PdfDocument& document, Job& job, size_t index,
                                 PictureBuffers& buffers) {
  const PdfSlice& slice = (*job.slices)[index];
  PdfPagePtr page = document.Page(slice.pdfPage);
  if (!page) return {};
  PdfPageSize size;
  poppler_page_get_size(page.get(), &size.width, &size.height);
  SliceTransform transform = FitSlice(size, slice.half, job.pageSize.width, job.pageSize.height);
  SlicePage result;
  {
    PagePicture picture = DrawSlice(page.get(), transform, job.pageSize.width, job.pictureWidth,
                                    job.pictureHeight, std::move(buffers.pixels));
    std::string file =
        WritePagePicture(picture, job.folder, SliceFileStem(job.stem, index), buffers.scratch);
    // The room goes through the picture and back, so that the next page need not allocate it
    // again. Done before the check below, so that a failed write returns it too.
    buffers.pixels = std::move(picture.pixels);
    if (file.empty()) return {};
    // The reference has a backslash between folder and file, while job.folder ends in "/".
    result.picture = std::string(kPictureLibrary) + "\\" + file;
    result.bgColour = picture.pageColour;
  }
  // Placed with the transform the picture was drawn with, so that texts and links lie over their
  // drawn counterparts.
  PlaceOnPage(ReadTextRuns(page.get()), ReadLinks(document.Raw(), page.get()), transform, result);
  return result;
}

// Poppler keeps what it has read of each page it has drawn (its annotations above all) as long as
// the document is open: a worker opens its copy afresh after this many pages, so that what it
// holds does not grow with the document, and gives the memory let go back to the system.
constexpr int kPagesAnOpening = 64;

// The sanitizers' allocator is not glibc's: its trim would read arenas that were never made.
void GiveBackFreedMemory() {
#ifndef __SANITIZE_ADDRESS__
  malloc_trim(0);
#endif
}

void Work(Job& job, unsigned worker) {
  if (job.idle) LowerToIdle();
  PdfDocument::Opened opened;
  PictureBuffers buffers;
  // Starts at the limit, so that the first page taken opens the document.
  int drawn = kPagesAnOpening;
  for (;;) {
    if (job.stop.load()) break;
    const std::optional<size_t> next = job.pages->Next(worker);
    if (!next) break;
    const size_t index = *next;
    if (drawn == kPagesAnOpening) {
      // The old copy is closed before the new one is opened, so that a worker never holds two.
      // When opening fails, document is null and the page below counts as failed.
      opened = {};
      GiveBackFreedMemory();
      opened = PdfDocument::Open(job.pdfPath, job.password);
      drawn = 0;
    }
    ++drawn;
    std::optional<SlicePage> page;
    if (opened.document) {
      std::unique_lock firstLock(job.firstPage, std::defer_lock);
      // The lock, when taken, lasts to the end of this block. A failed draw leaves firstDrawn
      // unset, so the next page tried is drawn under the lock too.
      if (!job.firstDrawn.load()) firstLock.lock();
      page = DrawOne(*opened.document, job, index, buffers);
      if (page) job.firstDrawn.store(true);
      // The spool takes the texts and links before the page goes into results, which then hold
      // little more than its picture name and colour. This happens outside job.mutex, so that
      // encoding and file writing do not hold up the other threads.
      if (page) job.spool.Put(index, *page);
    }
    std::lock_guard lock(job.mutex);
    if (page) {
      job.results[index] = std::move(page);
    } else if (job.failure.empty()) {
      job.failure =
          Filled(Tr(N_("PDF文档第{page}页无法转换为图片（磁盘已满或无法写入图片库？）。")),
                 {{"{page}", std::to_string((*job.slices)[index].pdfPage + 1)}});
      job.stop.store(true);
    }
    ++job.finished;
    job.changed.notify_all();
  }
}

PdfImportResult Failed(std::string message, PdfOpenError error = PdfOpenError::None) {
  PdfImportResult result;
  result.status = PdfImportStatus::Failed;
  result.message = std::move(message);
  result.openError = error;
  return result;
}

// Tries both endings for every slice, as not all may have been written; a missing file is no error
// to fs::remove. Call it only after the workers are joined, or one could still add a picture.
void RemoveWritten(const Job& job) {
  std::error_code ec;
  for (size_t i = 0; i < job.slices->size(); ++i) {
    std::string stem = SliceFileStem(job.stem, i);
    for (const char* ext : {".jpg", ".png"}) fs::remove(job.folder + stem + ext, ec);
  }
}

}  // namespace

// Counts the processors this process may run on, which can be fewer than the machine has. The
// fallback may be 0, which WorkersToRun takes as not known.
unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

PdfImportResult ImportPdf(const std::string& pdfPath, const PdfImportOptions& options,
                          std::string_view description, const std::string& resourcesFolder,
                          const std::string& descriptionFile, IModalServices& ui,
                          const PdfImportSettings& settings) {
  const std::string fileName = fs::path(pdfPath).filename().string();
  PdfDocument::Opened opened = PdfDocument::Open(pdfPath, options.password);
  if (!opened.document)
    return Failed(fileName + Tr(N_("：")) + PdfOpenErrorText(opened.error), opened.error);
  const PdfDocument& document = *opened.document;

  // Sizes are read for the whole document, not just the chosen range, because slices index this
  // list by PDF page.
  std::vector<PdfPageSize> sizes(static_cast<size_t>(document.PageCount()));
  for (int i = 0; i < document.PageCount(); ++i) {
    PdfPagePtr page = document.Page(i);
    // A page the page tree counts but cannot give (a tree that leads back into itself).
    if (!page)
      return Failed(fileName + Tr(N_("：")) + PdfOpenErrorText(PdfOpenError::Damaged),
                    PdfOpenError::Damaged);
    poppler_page_get_size(page.get(), &sizes[static_cast<size_t>(i)].width,
                          &sizes[static_cast<size_t>(i)].height);
  }
  std::string problem;
  std::vector<PdfSlice> slices = PlanSlices(options, sizes, problem);
  if (slices.empty()) return Failed(fileName + Tr(N_("：")) + problem);
  std::vector<std::string> notices;
  if (options.lastPage > document.PageCount())
    notices.push_back(fileName + Tr(N_("：")) +
                      Filled(Tr(N_("PDF文档只有{count}页，已导入第{first}至{last}页。")),
                             {{"{count}", std::to_string(document.PageCount())},
                              {"{last}", std::to_string(document.PageCount())},
                              {"{first}", std::to_string(std::max(options.firstPage, 1))}}));
  for (const PdfSlice& slice : slices)
    if (!IsDrawablePageSize(sizes[static_cast<size_t>(slice.pdfPage)]))
      return Failed(fileName + Tr(N_("：")) +
                    Filled(Tr(N_("第{page}页的尺寸不正常，无法导入。")),
                           {{"{page}", std::to_string(slice.pdfPage + 1)}}));
  std::optional<MagazinePageSize> pageSize = ReadPageSize(description);
  if (!pageSize) return Failed(Tr(N_("杂志的描述无法读取。")));
  std::optional<MagazinePageSize> newPageSize;
  if (options.placement == PdfPlacement::NewMagazine) {
    // The magazine takes the shape of the document's pages.
    PdfPageSize shape =
        NewMagazinePageSize(slices, sizes, options.allInner, {pageSize->width, pageSize->height});
    newPageSize = MagazinePageSize{shape.width, shape.height};
    // Replaced before Job copies it, so that pictures, texts and links are placed at the new size.
    // For AfterPage newPageSize stays empty and the description's size holds.
    pageSize = newPageSize;
  }

  Job job;
  job.pdfPath = pdfPath;
  job.password = options.password;
  job.slices = &slices;
  job.pageSize = *pageSize;
  PictureSize(pageSize->width, pageSize->height, job.pictureWidth, job.pictureHeight);
  job.folder = resourcesFolder + kPictureLibrary + "/";
  std::error_code ec;
  // The checks that can refuse the import come before this, so that a refusal leaves no folder or
  // pictures behind.
  fs::create_directories(job.folder, ec);
  job.stem = PictureStem(pdfPath, job.folder);
  job.idle = settings.idlePriority;
  job.results.resize(slices.size());

  PdfPagesToInsert input;
  input.slices = slices;
  // Outline and title need the open document, so both are read before the reset below.
  PdfOutline outline = ReadOutline(document.Raw());
  input.outline = std::move(outline.entries);
  if (outline.cut)
    notices.push_back(fileName + Tr(N_("：")) +
                      Tr(N_("PDF文档的目录太长或层次太深，只导入了前面的部分。")));
  input.title = document.Title();
  input.pageSize = newPageSize;
  opened.document.reset();  // the workers open their own

  // sysconf gives -1 when it does not know; raised to 0, it makes WorkerCount use its default
  // budget.
  const uint64_t memory = static_cast<uint64_t>(std::max(0L, sysconf(_SC_PHYS_PAGES))) *
                          static_cast<uint64_t>(std::max(0L, sysconf(_SC_PAGESIZE)));
  const unsigned processors = UsableProcessors();
  const unsigned threads = WorkersToRun(settings.threads,
                                        WorkerCount(processors, job.pictureWidth, job.pictureHeight,
                                                    static_cast<int>(sizes.size()), memory),
                                        processors, slices.size());
  // Must be set before the first thread starts, since Work reads it at once.
  job.pages.emplace(slices.size(), threads);
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < threads; ++i) workers.emplace_back(Work, std::ref(job), i);

  const uint64_t total = slices.size();
  bool cancelled = false;
  {
    std::unique_lock lock(job.mutex);
    // A value the count does not reach, so that progress 0 is reported too.
    size_t reported = static_cast<size_t>(-1);
    while (job.finished < slices.size() && !job.stop.load()) {
      if (job.finished != reported) {
        reported = job.finished;
        // Released during the call, so that a slow progress display does not block workers handing
        // in pages.
        lock.unlock();
        ui.ReportProgress(reported, total);
        lock.lock();
      }
      // The cancel flag is the author's, read on this thread only.
      job.changed.wait_for(lock, std::chrono::milliseconds(100));
      if (ui.CancelRequested()) {
        cancelled = true;
        job.stop.store(true);
      }
    }
  }
  // A worker told to stop still finishes the page it is on, so results and files are settled only
  // after this.
  for (std::thread& t : workers) t.join();
  // What the workers held (their pictures, their copies of the document) is not needed for the
  // description.
  GiveBackFreedMemory();
  // Catches a cancel made after the loop ended; a cancel takes precedence over a failure.
  if (!cancelled && ui.CancelRequested()) cancelled = true;
  if (cancelled || !job.failure.empty()) {
    RemoveWritten(job);
    if (cancelled) {
      PdfImportResult result;
      result.status = PdfImportStatus::Cancelled;
      return result;
    }
    return Failed(fileName + Tr(N_("：")) + job.failure);
  }
  ui.ReportProgress(total, total);

  PdfImportResult result;
  // Each result is set here: the loop above ended without a cancel or failure, so every slice was
  // drawn.
  for (auto& page : job.results) {
    result.pictures.push_back(page->picture);
    input.pages.push_back(std::move(*page));
  }
  job.results = {};
  // Holds a reference to job, a local here, so it must not be called after ImportPdf returns.
  input.readElements = [&job](size_t slice, SlicePage& page) {
    return job.spool.Take(slice, page);
  };
  result.magazinePages = static_cast<int>(input.pages.size());
  // Emptied because an empty problem below means that writing failed, not reading the description.
  problem.clear();
  platform::CAtomicFile written(descriptionFile);
  int writeError = written.Opened() ? 0 : errno;
  const DescriptionSink sink = [&written, &writeError](std::string_view piece) {
    if (written.Write(piece)) return true;
    // Kept at once, before later calls can change errno.
    writeError = errno;
    return false;
  };
  bool done =
      written.Opened() && InsertPdfPages(description, options, std::move(input), sink, problem);
  if (done && !written.Commit(platform::Durability::Unsynced)) {
    done = false;
    writeError = errno;
  }
  if (!done) {
    if (problem.empty())
      problem = Filled(Tr(N_("无法写入 {file}：{reason}")),
                       {{"{file}", descriptionFile},
                        {"{reason}", std::strerror(writeError != 0 ? writeError : EIO)}});
    // Without a written description nothing would refer to the new pictures, so they go too.
    RemoveWritten(job);
    return Failed(problem);
  }
  result.status = PdfImportStatus::Done;
  result.notices = std::move(notices);
  return result;
}

}  // namespace kovi
