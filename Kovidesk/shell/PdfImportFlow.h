// 插入 → PDF文档…: the file, its password when it has one, the short options dialog, the editing
// movie's description, then the import on the worker. When it is done the movie reads the
// magazine again, with the new pages as changes not yet saved; a cancelled or failed import
// leaves the magazine and the picture library as they were.
#pragma once

#include <string>

#include "Kovidesk/pdf/PdfImporter.h"
#include "language/TextMarker.h"

namespace kovi {

class IMakerContext;

// What the progress window says while a PDF is imported.
inline constexpr const char* kImportingPdfText = N_("正在导入PDF文档，请稍等……");

class CPdfImportFlow {
 public:
  explicit CPdfImportFlow(IMakerContext& frame) : m_frame(frame) {}

  // The command. currentPage is the page the new pages go after ("coverPage", "backCover", an
  // index).
  void OnInsertPdf(const std::string& currentPage);
  // True between asking the movie for its description and its answer.
  bool WaitsForDescription() const { return m_bWaiting; }
  // The movie's description: the import starts on the worker.
  void OnDescription(const std::string& description);
  // On the window's thread, after the work.
  void Finish(const PdfImportResult& result);

 private:
  IMakerContext& m_frame;
  std::string m_strPdf;
  PdfImportOptions m_options;
  bool m_bWaiting = false;
};

}  // namespace kovi
