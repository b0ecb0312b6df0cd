// The page selector: the host's mirror of the movie's page list. Index 0 is the cover, the last
// index the back cover, and the pages between are labelled "第 1 页", "第 2 页", ... without gaps.
// The movie owns the pages; this list only keeps the labels and the selection.
#pragma once

#include <string>
#include <vector>

#include "Kovidesk/base/PageList.h"
#include "language/TextMarker.h"

namespace kovi {

inline constexpr const char* kCoverLabel = N_("封面");
inline constexpr const char* kBackCoverLabel = N_("封底");
// More pages than any magazine has: a page count above it is taken as a broken message.
inline constexpr int kMaxPageCount = 9999;

class CPageSelector : public IPageList {
 public:
  CPageSelector();

  int GetCount() const { return static_cast<int>(m_labels.size()); }
  int GetCurSel() const { return m_nSelection; }
  // Ignored when index is outside the list.
  void SetCurSel(int index);
  const std::string& GetLabel(int index) const { return m_labels.at(static_cast<size_t>(index)); }
  const std::vector<std::string>& Labels() const { return m_labels; }

  bool IsCover() const { return m_nSelection == 0; }
  bool IsBackCover() const { return m_nSelection == GetCount() - 1; }
  int PageCount() const { return GetCount() - 2; }

  // A new page label just before the back cover, selected.
  void AddPage();
  // Removes the last page label; a selection on it moves to the back cover. The caller has made
  // sure a page (not a cover) is selected.
  void RemovePage();
  // Exactly n page labels, the cover selected.
  void Rebuild(int pageCount) override;

  // The value "clsCommunicateToVc.currentPage" gets for the selection: "coverPage", "backCover",
  // or the page's index from 0.
  std::string CurrentPageValue() const;
  // The entry such a value names ("coverPage", "backCover", a page index from 0); -1 for a value
  // that names no entry of the list.
  int IndexOfValue(const std::string& value) const;

  static std::string PageLabel(int number);

 private:
  std::vector<std::string> m_labels;
  int m_nSelection = 0;
};

}  // namespace kovi
