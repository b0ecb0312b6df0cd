/*
 * Opens a PDF through poppler and turns each way this can fail into a PdfOpenError. Open looks at
 * the file's first bytes, then hands the file to poppler as a URI, and gives back either a
 * document or an error. The PdfDocument holds poppler's reference until it is destroyed, while a
 * page from Page carries a reference of its own.
 */
#include "Kovidesk/pdf/PdfDocument.h"

#include <poppler.h>

#include <fstream>

#include "language/TextMarker.h"

namespace kovi {

std::string PdfOpenErrorText(PdfOpenError error) {
  switch (error) {
    case PdfOpenError::None:
      return "";
    case PdfOpenError::Unreadable:
      return Tr(N_("无法读取该文件。"));
    case PdfOpenError::NotPdf:
      return Tr(N_("该文件不是PDF文档。"));
    case PdfOpenError::Damaged:
      return Tr(N_("该PDF文档已损坏，无法读取。"));
    case PdfOpenError::NeedsPassword:
      return Tr(N_("该PDF文档已加密，请输入密码。"));
    case PdfOpenError::WrongPassword:
      return Tr(N_("密码不正确，无法打开该PDF文档。"));
    case PdfOpenError::NoPages:
      return Tr(N_("该PDF文档没有页面。"));
  }
  return "";
}

void PopplerPageRelease::operator()(PopplerPage* page) const {
  if (page) g_object_unref(page);
}

namespace {

// A PDF starts with "%PDF-" within its first kilobyte; anything else is not one, however poppler
// would name the fault.
bool StartsAsPdf(const std::string& path, bool& readable) {
  std::ifstream in(path, std::ios::binary);
  // Set before the content is looked at, so that Open can tell a file that does not open from one
  // that opens but is no PDF.
  readable = static_cast<bool>(in);
  if (!in) return false;
  std::string head(1024, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than 1024 bytes ends the read early; gcount still says how much arrived. An
  // empty file leaves nothing to search.
  head.resize(static_cast<size_t>(in.gcount()));
  return head.find("%PDF-") != std::string::npos;
}

}  // namespace

PdfDocument::Opened PdfDocument::Open(const std::string& path, const std::string& password) {
  Opened opened;
  bool readable = false;
  if (!StartsAsPdf(path, readable)) {
    opened.error = readable ? PdfOpenError::NotPdf : PdfOpenError::Unreadable;
    return opened;
  }
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (!uri) {
    g_clear_error(&error);
    opened.error = PdfOpenError::Unreadable;
    return opened;
  }
  PopplerDocument* document =
      poppler_document_new_from_file(uri, password.empty() ? nullptr : password.c_str(), &error);
  g_free(uri);
  if (!document) {
    // Poppler reports the same code whether the password is missing or wrong; only whether one was
    // given tells the two apart.
    if (error && error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED)
      opened.error = password.empty() ? PdfOpenError::NeedsPassword : PdfOpenError::WrongPassword;
    else
      opened.error = PdfOpenError::Damaged;
    g_clear_error(&error);
    return opened;
  }
  opened.document.reset(new PdfDocument(document));
  if (opened.document->PageCount() <= 0) {
    // The destructor releases poppler's document here, so document is null whenever error is set.
    opened.document.reset();
    opened.error = PdfOpenError::NoPages;
  }
  return opened;
}

PdfDocument::~PdfDocument() { g_object_unref(m_pDocument); }

int PdfDocument::PageCount() const { return poppler_document_get_n_pages(m_pDocument); }

std::string PdfDocument::Title() const {
  gchar* title = poppler_document_get_title(m_pDocument);
  std::string text = title ? title : "";
  g_free(title);
  return text;
}

PdfPagePtr PdfDocument::Page(int index) const {
  if (index < 0 || index >= PageCount()) return nullptr;
  // Poppler can return null even for an index in range, so callers test the page they get.
  return PdfPagePtr(poppler_document_get_page(m_pDocument, index));
}

}  // namespace kovi
