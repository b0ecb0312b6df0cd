// The links of a PDF page: to another page of the document, or to a web or mail address.
#pragma once

#include <string>
#include <vector>

#include "Kovidesk/pdf/PdfRect.h"

typedef struct _PopplerDocument PopplerDocument;
typedef struct _PopplerPage PopplerPage;
typedef union _PopplerAction PopplerAction;

namespace kovi {

struct PdfLink {
  PdfRect box;
  int targetPage = -1;  // page index from 0 for a link into the document, else -1
  std::string url;      // a web or mail address, else empty
};

// Links of other kinds (launching programs, forms, media) are left out.
std::vector<PdfLink> ReadLinks(PopplerDocument* document, PopplerPage* page);

// The page (from 0) an action goes to, or -1 when it goes to no page of the document.
int ActionTargetPage(PopplerDocument* document, const PopplerAction* action);

// Whether an address may become a hot spot: web and mail addresses only.
bool IsWebOrMailAddress(const std::string& url);

}  // namespace kovi
