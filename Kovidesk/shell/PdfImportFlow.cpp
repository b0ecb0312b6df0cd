/*
 * Imports a PDF in two stages, because the pages are added to a description that the movie has to
 * hand over first. OnInsertPdf asks the user everything, keeps the path and options and sends the
 * request. OnDescription takes the answer and starts the import as background work, and Finish
 * reports the result and has the movie read the new description. A non-empty m_strPdf marks a
 * request that is still waiting for its answer.
 */
#include "Kovidesk/shell/PdfImportFlow.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "Kovidesk/base/AppPaths.h"
#include "Kovidesk/base/BackgroundWork.h"
#include "Kovidesk/flash/EditMovie.h"
#include "Kovidesk/project/DescriptionIntake.h"
#include "language/TextMarker.h"

namespace kovi {

void CPdfImportFlow::OnInsertPdf(const std::string& currentPage) {
  IModalServices& ui = m_ui;
  if (RefusedWhileBusy(m_work, ui)) return;
  FileDialogSpec dialog;
  dialog.title = N_("插入PDF文档");
  dialog.filter = N_("PDF文档 (*.pdf)|*.pdf;*.PDF||");
  std::vector<std::string> chosen = ui.ChooseFilesToOpen(dialog);
  if (chosen.empty()) return;
  const std::string path = chosen.front();
  const std::string name = std::filesystem::path(path).filename().string();

  // The document is opened once here for its page count and, when it is locked, its password.
  std::string password;
  PdfDocument::Opened opened = PdfDocument::Open(path, password);
  while (opened.error == PdfOpenError::NeedsPassword ||
         opened.error == PdfOpenError::WrongPassword) {
    std::optional<std::string> typed =
        ui.AskPassword(name + Tr(N_("：")) + PdfOpenErrorText(opened.error));
    if (!typed) return;
    password = *typed;
    opened = PdfDocument::Open(path, password);
    // After a password was tried, the next prompt should say it was wrong, not ask as if for the
    // first time.
    if (opened.error == PdfOpenError::NeedsPassword) opened.error = PdfOpenError::WrongPassword;
  }
  if (!opened.document) {
    ui.ShowMessage(name + Tr(N_("：")) + PdfOpenErrorText(opened.error), MessageIcon::Error);
    return;
  }
  const int pageCount = opened.document->PageCount();
  // Only the page count was needed; the import gets the path and the password and not this
  // document.
  opened.document.reset();

  std::optional<PdfImportChoice> choice = ui.AskPdfImport(name, pageCount);
  if (!choice) return;
  if (std::string problem = PageRangeProblem(choice->pages, pageCount); !problem.empty()) {
    ui.ShowMessage(problem, MessageIcon::Warning);
    return;
  }
  PdfImportOptions options;
  // When the text gives no range, both page limits keep their defaults from PdfImportOptions.
  if (auto range = ParsePageRange(choice->pages)) {
    options.firstPage = range->first;
    options.lastPage = range->second;
  }
  options.placement = choice->replaceAll ? PdfPlacement::NewMagazine : PdfPlacement::AfterPage;
  options.afterPage = currentPage;
  options.spreads = choice->spreads;
  options.password = password;
  // Set only after the last question, so a cancelled dialog leaves no request waiting, and before
  // the movie is told, so the answer finds both values in place.
  m_strPdf = path;
  m_options = options;
  // The movie answers the import's own request (fscommand::kOnImportPdf) with OnDescription.
  m_movie.SetVariable(var::kPriviewType, request::kImportPdf);
}

void CPdfImportFlow::OnDescription(const std::string& received) {
  if (m_strPdf.empty()) return;
  // Emptied before anything can fail: one request leads to at most one import, and a further
  // description is ignored.
  const std::string pdf = std::exchange(m_strPdf, {});
  DescriptionIntake intake = TakeInDescription(received);
  if (!intake.ok) {
    m_ui.ShowMessage(intake.problem, MessageIcon::Error);
    return;
  }
  std::string description = std::move(intake.text);
  auto result = std::make_shared<PdfImportResult>();
  // The work gets copies, so a later command cannot change its options midway. The result is
  // shared by both functions: the first fills it, the second reads it. The second also uses this
  // object, which must therefore outlive the work.
  const bool started = m_work.Start(
      kImportingPdfText,
      [result, pdf, options = m_options, description, resources = m_paths.ResourcesFolder(),
       file = m_paths.KoviInfoFile()](IModalServices& ui) {
        *result = ImportPdf(pdf, options, description, resources, file, ui);
      },
      [this, result] { Finish(*result); });
  if (!started) m_ui.ShowMessage(kWorkRunningMessage, MessageIcon::Information);
}

void CPdfImportFlow::Finish(const PdfImportResult& result) {
  if (result.status == PdfImportStatus::Failed) {
    m_ui.ShowMessage(result.message, MessageIcon::Error);
    return;
  }
  // Any status besides Failed and Done ends without a message, and the movie is not told to
  // reload.
  if (result.status != PdfImportStatus::Done) return;
  std::string notices;
  for (const std::string& notice : result.notices)
    notices += (notices.empty() ? "" : "\n") + notice;
  if (!notices.empty()) m_ui.ShowMessage(notices, MessageIcon::Information);
  // Read as a recovered magazine: the new pages are changes not yet saved.
  m_movie.SetVariable(var::kOperateType, operation::kOnRecoverOpen);
}

}  // namespace kovi
