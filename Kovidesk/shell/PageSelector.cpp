/*
 * Keeps the labels and the selection in step while pages are added, removed or rebuilt, and
 * translates between list indexes and the values the movie uses. Both covers stay in the list
 * throughout, so page n sits at index n.
 */
#include "Kovidesk/shell/PageSelector.h"

#include <algorithm>
#include <cstdio>

#include "language/TextMarker.h"

namespace kovi {

CPageSelector::CPageSelector() : m_labels{kCoverLabel, kBackCoverLabel} {}

std::string CPageSelector::PageLabel(int number) {
  return Filled(Tr(N_("第 {number} 页")), {{"{number}", std::to_string(number)}});
}

void CPageSelector::SetCurSel(int index) {
  if (index >= 0 && index < GetCount()) m_nSelection = index;
}

void CPageSelector::AddPage() {
  // With two pages the list has four entries, so n is 3: "第 3 页" goes in at index 3 and pushes the
  // back cover to 4.
  int n = GetCount() - 1;
  m_labels.insert(m_labels.begin() + n, PageLabel(n));
  m_nSelection = n;
}

void CPageSelector::RemovePage() {
  if (PageCount() <= 0) return;
  int last = GetCount() - 2;
  if (m_nSelection == last) m_nSelection = GetCount() - 1;
  m_labels.erase(m_labels.begin() + last);
  if (m_nSelection > last) m_nSelection = GetCount() - 1;
}

void CPageSelector::Rebuild(int pageCount) {
  m_labels.clear();
  m_labels.reserve(static_cast<size_t>(std::max(pageCount, 0)) + 2);
  m_labels.emplace_back(kCoverLabel);
  for (int i = 1; i <= pageCount; ++i) m_labels.push_back(PageLabel(i));
  m_labels.emplace_back(kBackCoverLabel);
  m_nSelection = 0;
}

int CPageSelector::IndexOfValue(const std::string& value) const {
  if (GetCount() < 2) return -1;
  if (value == "coverPage") return 0;
  if (value == "backCover") return GetCount() - 1;
  if (value.empty() || value.size() > 9 ||
      value.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  // At most nine digits get here, so the number fits an int. With two pages, "1" gives index 2 and
  // "2" gives -1.
  const int page = std::stoi(value);
  return page < PageCount() ? page + 1 : -1;
}

std::string CPageSelector::CurrentPageValue() const {
  if (m_nSelection == 0) return "coverPage";
  if (m_nSelection == GetCount() - 1) return "backCover";
  return std::to_string(m_nSelection - 1);
}

}  // namespace kovi
