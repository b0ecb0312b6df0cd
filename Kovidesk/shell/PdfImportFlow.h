// 插入 → PDF文档…: the file, its password when it has one, the short options dialog, the editing
// movie's description, then the import on the worker. When it is done the movie reads the
// magazine again, with the new pages as changes not yet saved; a cancelled or failed import
// leaves the magazine and the picture library as they were.
#pragma once

#include <string>

#include "Kovidesk/pdf/PdfImporter.h"
#include "language/TextMarker.h"

namespace kovi {

class AppPaths;
class IBackgroundWork;
class IEditMovie;
class IModalServices;

// What the progress window says while a PDF is imported.
inline constexpr const char* kImportingPdfText = N_("正在导入PDF文档，请稍等……");

class CPdfImportFlow {
 public:
  CPdfImportFlow(const AppPaths& paths, IModalServices& ui, IBackgroundWork& work,
                 IEditMovie& movie)
      : m_paths(paths), m_ui(ui), m_work(work), m_movie(movie) {}

  // The command. currentPage is the page the new pages go after ("coverPage", "backCover", an
  // index).
  void OnInsertPdf(const std::string& currentPage);
  // True between asking the movie for its description and its answer.
  bool WaitsForDescription() const { return !m_strPdf.empty(); }
  // The movie's description, answering the import's own request: the import starts on the
  // worker. Without an import waiting for it, it is dropped.
  void OnDescription(const std::string& description);
  // On the window's thread, after the work.
  void Finish(const PdfImportResult& result);

 private:
  const AppPaths& m_paths;
  IModalServices& m_ui;
  IBackgroundWork& m_work;
  IEditMovie& m_movie;
  std::string m_strPdf;  // the document waiting for the description; empty when none waits
  PdfImportOptions m_options;
};

}  // namespace kovi
