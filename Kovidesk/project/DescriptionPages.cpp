#include "Kovidesk/project/DescriptionPages.h"

#include "protocol/MakerProtocol.h"

namespace kovi {

bool VisitDescriptionPages(CXmlDocument& doc, const std::function<void(PageGroup)>& visit) {
  doc.ResetPosition();
  if (!doc.FindNext() || !doc.EnterElement()) return false;
  // Each search goes on from the last match, so the groups count only in this order.
  if (doc.FindNext(desc::element::kCoverPage)) visit(PageGroup::Cover);
  if (doc.FindNext(desc::element::kPages) && doc.EnterElement()) {
    while (doc.FindNext(desc::element::kPage)) visit(PageGroup::Page);
    doc.LeaveElement();
  }
  if (doc.FindNext(desc::element::kBackCover)) visit(PageGroup::BackCover);
  return true;
}

}  // namespace kovi
