#include "Kovidesk/shell/PdfImportFlow.h"

#include <filesystem>
#include <memory>

#include "Kovidesk/base/BackgroundWork.h"
#include "Kovidesk/base/MakerContext.h"
#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/project/DescriptionIntake.h"
#include "Kovidesk/project/ProjectDescription.h"
#include "language/TextMarker.h"

namespace kovi {

void CPdfImportFlow::OnInsertPdf(const std::string& currentPage) {
  IModalServices& ui = m_frame.Ui();
  if (RefusedWhileBusy(m_frame.Work(), ui)) return;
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
    if (opened.error == PdfOpenError::NeedsPassword) opened.error = PdfOpenError::WrongPassword;
  }
  if (!opened.document) {
    ui.ShowMessage(name + Tr(N_("：")) + PdfOpenErrorText(opened.error), MessageIcon::Error);
    return;
  }
  const int pageCount = opened.document->PageCount();
  opened.document.reset();

  std::optional<PdfImportChoice> choice = ui.AskPdfImport(name, pageCount);
  if (!choice) return;
  if (std::string problem = PageRangeProblem(choice->pages, pageCount); !problem.empty()) {
    ui.ShowMessage(problem, MessageIcon::Warning);
    return;
  }
  PdfImportOptions options;
  if (auto range = ParsePageRange(choice->pages)) {
    options.firstPage = range->first;
    options.lastPage = range->second;
  }
  options.placement = choice->replaceAll ? PdfPlacement::NewMagazine : PdfPlacement::AfterPage;
  options.afterPage = currentPage;
  options.spreads = choice->spreads;
  options.password = password;
  m_strPdf = path;
  m_options = options;
  m_bWaiting = true;
  // The movie answers with its description (fscommand::kOnSaveKovi), which OnDescription takes.
  m_frame.SetEditVariable(var::kPriviewType, request::kSaveKovi);
}

void CPdfImportFlow::OnDescription(const std::string& received) {
  m_bWaiting = false;
  DescriptionIntake intake = TakeInDescription(received);
  if (!intake.ok) {
    m_frame.Ui().ShowMessage(intake.problem, MessageIcon::Error);
    return;
  }
  std::string description = std::move(intake.text);
  auto result = std::make_shared<PdfImportResult>();
  const bool started = m_frame.Work().Start(
      kImportingPdfText,
      [result, pdf = m_strPdf, options = m_options, description,
       resources = m_frame.Paths().ResourcesFolder()](IModalServices& ui) {
        *result = ImportPdf(pdf, options, description, resources, ui);
      },
      [this, result] { Finish(*result); });
  if (!started) m_frame.Ui().ShowMessage(kWorkRunningMessage, MessageIcon::Information);
}

void CPdfImportFlow::Finish(const PdfImportResult& result) {
  if (result.status == PdfImportStatus::Failed) {
    m_frame.Ui().ShowMessage(result.message, MessageIcon::Error);
    return;
  }
  if (result.status != PdfImportStatus::Done) return;
  WriteKoviInfo(m_frame.Paths(), result.description);
  std::string notices;
  for (const std::string& notice : result.notices)
    notices += (notices.empty() ? "" : "\n") + notice;
  if (!notices.empty()) m_frame.Ui().ShowMessage(notices, MessageIcon::Information);
  // Read as a recovered magazine: the new pages are changes not yet saved.
  m_frame.SetEditVariable(var::kOperateType, operation::kOnRecoverOpen);
}

}  // namespace kovi
