// The import of a PDF document: its pages drawn into the picture library by worker threads (each
// with its own copy of the document, at idle priority), their text, links and the outline put
// into the description. Runs away from the window; it talks to the author only through the
// progress and cancel of the services it is handed. A cancelled or failed import leaves the
// picture library as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Kovidesk/base/ModalServices.h"
#include "Kovidesk/pdf/PdfDocument.h"
#include "Kovidesk/pdf/PdfImportPlan.h"

namespace kovi {

enum class PdfImportStatus { Done, Failed, Cancelled };

struct PdfImportResult {
  PdfImportStatus status = PdfImportStatus::Failed;
  std::string message;                          // why it failed, for the author
  PdfOpenError openError = PdfOpenError::None;  // NeedsPassword / WrongPassword: ask again
  std::vector<std::string> pictures;            // Done: library paths of the pictures written
  int magazinePages = 0;
  std::vector<std::string> notices;  // Done: what the author should know of what was left out
};

struct PdfImportSettings {
  int threads = 0;           // 0: WorkerCount's; never more than UsableProcessors()
  bool idlePriority = true;  // benchmarks compare at the caller's own priority
};

// The processors this process may run on (its affinity), or the machine's when not known.
unsigned UsableProcessors();

// Imports pdfPath into the magazine described by description, writing its pictures into the
// "pictureLib" folder of resourcesFolder (which ends in "/") and the description with the new pages
// into descriptionFile as it is made. descriptionFile is replaced only when the import is Done; it
// is as it was otherwise. Progress counts magazine pages.
PdfImportResult ImportPdf(const std::string& pdfPath, const PdfImportOptions& options,
                          std::string_view description, const std::string& resourcesFolder,
                          const std::string& descriptionFile, IModalServices& ui,
                          const PdfImportSettings& settings = {});

}  // namespace kovi
