// One opened PDF document. Poppler's documents may not be shared between threads: every thread
// that draws pages opens its own.
#pragma once

#include <memory>
#include <string>

typedef struct _PopplerDocument PopplerDocument;
typedef struct _PopplerPage PopplerPage;

namespace kovi {

// Why a file could not be opened as a PDF.
enum class PdfOpenError {
  None,
  Unreadable,     // missing, a folder, or cannot be read
  NotPdf,         // empty, or no PDF at all
  Damaged,        // starts as a PDF but cannot be read as one
  NeedsPassword,  // encrypted, and no password was given
  WrongPassword,  // encrypted, and the password given does not open it
  NoPages,        // opens, but has no page
};

// What the author is told for each error (the file's name is put in front by the caller).
std::string PdfOpenErrorText(PdfOpenError error);

// Frees a page taken with PdfDocument::Page.
struct PopplerPageRelease {
  void operator()(PopplerPage* page) const;
};
using PdfPagePtr = std::unique_ptr<PopplerPage, PopplerPageRelease>;

class PdfDocument {
 public:
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  struct Opened;
  // Opens path (a file path) with password (empty: none).
  static Opened Open(const std::string& path, const std::string& password);

  int PageCount() const;
  // The document's title from its information; empty when it has none.
  std::string Title() const;
  // Page index from 0; null outside the document.
  PdfPagePtr Page(int index) const;
  PopplerDocument* Raw() const { return m_pDocument; }

 private:
  explicit PdfDocument(PopplerDocument* document) : m_pDocument(document) {}
  PopplerDocument* m_pDocument;
};

struct PdfDocument::Opened {
  std::unique_ptr<PdfDocument> document;  // null unless error is None
  PdfOpenError error = PdfOpenError::None;
};

}  // namespace kovi
