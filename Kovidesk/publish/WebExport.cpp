#include "Kovidesk/publish/WebExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Kovidesk/base/Leftovers.h"
#include "Kovidesk/project/FolderOps.h"
#include "Kovidesk/project/ProjectDescription.h"
#include "Kovidesk/publish/MagazineLanguage.h"
#include "Kovidesk/publish/VideoRemux.h"
#include "Kovidesk/publish/WebCoverFirst.h"
#include "Kovidesk/publish/WebDescriptionScripts.h"
#include "Kovidesk/publish/WebExportCache.h"
#include "Kovidesk/publish/WebOffline.h"
#include "Kovidesk/publish/WebPictureCopies.h"
#include "Kovidesk/publish/WebSitePage.h"
#include "language/PrintableText.h"
#include "language/TextMarker.h"
#include "platform/FileCopy.h"

namespace fs = std::filesystem;

namespace kovi {

namespace {

// The web player's own files in the site, and where each comes from in the installation.
constexpr const char* kPlayerScript = "player.js";
// The page's first script: it draws the cover and then loads the player.
constexpr const char* kCoverScript = "cover.js";
constexpr const char* kPlayerStyle = "player.css";
// The FLV rewrite, asked for by the player only where a video needs it.
constexpr const char* kFlvScript = "flv.js";
constexpr const char* kPageTemplate = "index.html";
// The service worker lies beside the page, so that it reaches the whole site.
constexpr const char* kServiceWorker = "sw.js";
constexpr const char* kPlayerFolderInSite = "kovi";

// A write failure keeps errno as it stands: the failed call's.
WebExportResult Failure(WebExportError error, std::string detail = {}) {
  WebExportResult result;
  result.error = error;
  result.detail = std::move(detail);
  if (error == WebExportError::WriteFailed) result.systemError = errno;
  return result;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  return static_cast<bool>(in) || in.eof();
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return static_cast<bool>(out);
}

// A copy of its own (a reflink where the file system shares extents, else a kernel copy).
bool CopyInto(const std::string& source, const std::string& target) {
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info {};
  bool ok = fstat(in, &info) == 0 && S_ISREG(info.st_mode);
  int out = ok ? ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666) : -1;
  ok = ok && out >= 0 &&
       platform::CloneOrCopyInto(in, out, static_cast<uint64_t>(info.st_size)) !=
           platform::Placed::Failed;
  if (out >= 0 && ::close(out) != 0) ok = false;
  ::close(in);
  return ok;
}

// Writable by its mode and for this user: a folder without any write permission is read-only to
// whoever runs the export.
bool Writable(const std::string& folder) {
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && (info.st_mode & 0222) != 0 &&
         ::access(folder.c_str(), W_OK) == 0;
}

// What stands at the target: nothing or an empty folder may be replaced, anything else may not.
WebExportResult CheckTarget(const std::string& outputDir, bool& replacesEmptyFolder) {
  replacesEmptyFolder = false;
  std::error_code ec;
  fs::file_status status = fs::symlink_status(outputDir, ec);
  if (!fs::exists(status)) return {};
  if (!fs::is_directory(status) || !fs::is_empty(outputDir, ec) || ec)
    return Failure(WebExportError::OutputNotEmpty, outputDir);
  // An empty folder the author made read-only is not taken away behind their back (its mode is
  // read, since access() grants everything to the superuser).
  if (!Writable(outputDir)) return Failure(WebExportError::OutputReadOnly, outputDir);
  replacesEmptyFolder = true;
  return {};
}

// A new folder beside the target, readable as a web server expects a site to be.
std::string MakeFolderBeside(const std::string& outputDir) {
  fs::path target(outputDir);
  std::string pattern = (target.parent_path() /
                         ("." + target.filename().string() + ".part-" + OwnerMark() + "XXXXXX"))
                            .string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  mode_t mask = ::umask(0);
  ::umask(mask);  // read back at once; only this thread's folder creation uses the value
  ::chmod(pattern.c_str(), 0777 & ~mask);
  return pattern;
}

struct StagedFile {
  std::string relative;
  uint64_t size = 0;
};

std::vector<StagedFile> ListStaged(const std::string& root) {
  std::vector<StagedFile> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // Below root by construction: no need to resolve links to tell the relative path.
    files.push_back(
        {it->path().lexically_relative(root).string(), static_cast<uint64_t>(it->file_size(ec))});
  }
  return files;
}

bool EndsWithFlv(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".flv";
}

// The copies of every picture in the pictures' order: those the cache kept, the others made.
std::vector<PictureCopies> PictureCopiesOf(const std::string& site,
                                           const std::vector<std::string>& pictures, int pageWidth,
                                           const WebExportOptions& options) {
  std::vector<CachedCopies> cached(pictures.size());
  std::vector<std::string> toMake;
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (options.cache) cached[i] = options.cache->PlaceCopies(site, pictures[i], pageWidth);
    if (!cached[i].known) toMake.push_back(pictures[i]);
  }
  std::vector<PictureCopies> made = MakePictureCopies(site, toMake, pageWidth, options.cancelled);
  if (options.cancelled && options.cancelled()) return {};
  std::vector<PictureCopies> copies;
  auto next = made.begin();
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (cached[i].known) {
      if (cached[i].copies) copies.push_back(std::move(*cached[i].copies));
      continue;
    }
    // The made ones come in the order they were asked for.
    const bool has = next != made.end() && next->picture == pictures[i];
    if (options.cache) options.cache->Made(pictures[i], has ? &*next : nullptr);
    if (has) copies.push_back(std::move(*next++));
  }
  return copies;
}

// Fills the new folder; the caller removes it when this fails.
WebExportResult FillSite(const AppPaths& paths, const std::string& description,
                         const std::string& site, const WebExportOptions& options) {
  auto cancelled = [&options] { return options.cancelled && options.cancelled(); };
  const std::string player = WebPlayerFolder(paths);
  std::string pageTemplate;
  if (!ReadWholeFile(player + kPageTemplate, pageTemplate))
    return Failure(WebExportError::PlayerMissing, player + kPageTemplate);

  WebExportResult result;
  for (const std::string& file : ListResources(description)) {
    std::optional<std::string> source = paths.ResolveLibraryPath(file);
    std::error_code ec;
    if (!source || !fs::is_regular_file(*source, ec)) result.missing.push_back(file);
  }

  // The release's staging: every file the description names, nothing else, no path leaving the
  // library; Ruffle only for magazines with clips.
  DeleteFolder(paths.StagingFolder());
  bool flashClips = false;
  StagingReport walked;
  const std::string collected =
      WithLanguage(CollectResources(paths, description, &flashClips, options.cancelled, &walked),
                   options.language);
  if (cancelled()) return Failure(WebExportError::Cancelled);
  if (!walked.Ok()) return Failure(WebExportError::NotStaged, StagingProblem(walked));
  if (flashClips) StageFlashPlayer(paths);

  const std::vector<StagedFile> staged = ListStaged(paths.StagingFolder());
  uint64_t total = 0, done = 0;
  for (const StagedFile& file : staged) {
    total += file.size;
    if (HasControlCharacters(file.relative))
      return Failure(WebExportError::NameHasControls, file.relative);
  }
  std::vector<std::string> videos, pictures;
  for (const StagedFile& file : staged) {
    if (cancelled()) return Failure(WebExportError::Cancelled);
    if (options.progress) options.progress(done, total);
    const std::string from = paths.StagingFolder() + "/" + file.relative;
    const std::string to = site + "/" + file.relative;
    std::error_code ec;
    fs::create_directories(fs::path(to).parent_path(), ec);
    const bool placed = options.linkFiles
                            ? platform::LinkOrCopyReplacing(from, to) != platform::Placed::Failed
                            : CopyInto(from, to);
    if (ec || !placed) return Failure(WebExportError::WriteFailed, to);
    if (EndsWithFlv(file.relative))
      videos.push_back(to);
    else
      pictures.push_back(file.relative);
    done += file.size;
  }
  if (options.progress) options.progress(total, total);

  // Every browser plays MP4 in <video>, with seeking over HTTP ranges and from the disk alike.
  for (const std::string& video : videos) {
    if (cancelled()) return Failure(WebExportError::Cancelled);
    const std::string mp4 = video.substr(0, video.size() - 4) + ".mp4";
    if (RemuxToMp4(video, mp4, options.cancelled))
      ::unlink(video.c_str());
    else
      result.notRemuxed.push_back(fs::relative(video, site).string());
  }

  // Phones and small windows fetch a copy of the size they show.
  const std::vector<PictureCopies> copies =
      PictureCopiesOf(site, pictures, DescriptionPageWidth(collected), options);
  if (cancelled()) return Failure(WebExportError::Cancelled);

  const std::string playerInSite = site + "/" + kPlayerFolderInSite;
  std::error_code ec;
  fs::create_directory(playerInSite, ec);
  if (ec) return Failure(WebExportError::WriteFailed, playerInSite);
  for (const char* name : {kCoverScript, kPlayerScript, kPlayerStyle, kFlvScript}) {
    if (!fs::is_regular_file(player + name, ec))
      return Failure(WebExportError::PlayerMissing, player + name);
    if (!CopyInto(player + name, playerInSite + "/" + name))
      return Failure(WebExportError::WriteFailed, playerInSite + "/" + name);
  }
  const WebDescriptionScripts scripts = MakeDescriptionScripts(collected, copies);
  if (!WriteWholeFile(site + "/koviInfo.xml", collected) ||
      !WriteWholeFile(site + "/koviInfo.js", scripts.info) ||
      (!scripts.pages.empty() && !WriteWholeFile(site + "/koviPages.js", scripts.pages)) ||
      !WriteWholeFile(site + "/index.html", FillWebPage(pageTemplate, collected, flashClips,
                                                        CoverFirstHtml(collected, copies))))
    return Failure(WebExportError::WriteFailed, site);

  // Reading offline: the worker, the manifest, and last the list of every file of the site.
  if (!fs::is_regular_file(player + kServiceWorker, ec))
    return Failure(WebExportError::PlayerMissing, player + kServiceWorker);
  const MagazineTexts texts = ReadMagazineTexts(collected);
  if (!CopyInto(player + kServiceWorker, site + "/" + kServiceWorker) ||
      !WriteWholeFile(site + "/manifest.webmanifest",
                      WebManifest(texts.title, MagazineLanguage(texts), CoverPicture(collected))) ||
      !WriteWholeFile(playerInSite + "/files.json", SiteFileList(site)))
    return Failure(WebExportError::WriteFailed, site);
  return result;
}

}  // namespace

std::string WebPlayerFolder(const AppPaths& paths) {
  return paths.InstalledResourcesFolder() + "web/";
}

WebExportResult ExportWebSite(const AppPaths& paths, const std::string& description,
                              const std::string& outputDir, const WebExportOptions& options) {
  fs::path normal = fs::path(outputDir).lexically_normal();
  if (!normal.has_filename()) normal = normal.parent_path();  // "site/" names the folder "site"
  const std::string target = normal.string();
  bool replacesEmptyFolder = false;
  if (WebExportResult refused = CheckTarget(target, replacesEmptyFolder); !refused.Ok())
    return refused;
  const std::string parent = fs::path(target).parent_path().string();
  const std::string site =
      Writable(parent.empty() ? "." : parent) ? MakeFolderBeside(target) : std::string();
  if (site.empty())
    return Failure(WebExportError::OutputReadOnly, fs::path(target).parent_path().string());

  WebExportResult result = FillSite(paths, description, site, options);
  if (result.Ok() && options.cancelled && options.cancelled())
    result = Failure(WebExportError::Cancelled);
  // rename() puts a folder in the place of an empty one in one step.
  if (result.Ok() && std::rename(site.c_str(), target.c_str()) != 0)
    result = Failure(
        replacesEmptyFolder ? WebExportError::OutputNotEmpty : WebExportError::WriteFailed, target);
  if (!result.Ok()) DeleteFolder(site);
  // The folder being built is gone: a file in it is named by where it was to be.
  if (result.error == WebExportError::WriteFailed && result.detail.starts_with(site))
    result.detail = target + result.detail.substr(site.size());
  DeleteFolder(paths.StagingFolder());
  return result;
}

std::string WebExportMessage(const WebExportResult& result) {
  auto withDetail = [&](std::string text) {
    if (!result.detail.empty()) text += "\n" + result.detail;
    return text;
  };
  switch (result.error) {
    case WebExportError::None:
    case WebExportError::Cancelled:
      return {};
    case WebExportError::OutputNotEmpty:
      return withDetail(Tr(N_("导出的文件夹必须是新的或空的文件夹：")));
    case WebExportError::OutputReadOnly:
      return withDetail(Tr(N_("无法写入导出的文件夹：")));
    case WebExportError::PlayerMissing:
      return withDetail(Tr(N_("网页版播放器文件丢失，无法导出：")));
    case WebExportError::WriteFailed:
      if (result.DiskFull())
        return withDetail(Tr(N_("磁盘已满，导出失败（写了一半的文件夹已删除）：")));
      return withDetail(Tr(N_("无法写入文件，导出失败：")));
    case WebExportError::NotStaged:
      return withDetail(Tr(N_("网页版没有导出：")));
    case WebExportError::NameHasControls:
      return Tr(N_("文件名中有控制字符，无法导出（请在素材库中给这个文件改名）：")) + "\n" +
             Printable(result.detail);
  }
  return {};
}

}  // namespace kovi
