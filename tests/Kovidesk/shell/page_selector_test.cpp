/*
 * Drives the page list through menu commands and direct choices, then checks its labels, its
 * selection and what the movie was told. Index 0 is the cover, 1 to n are the pages and n+1 is the
 * back cover, while the movie counts pages from zero: index 1 is sent as "0". Most tests set up a
 * known list with StartWithPages and then compare the recorded kCurrentPage values.
 */
#include <gtest/gtest.h>

#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/shell/PageSelector.h"
#include "fakes/MakerFixture.h"

namespace kovi::test {
namespace {

using Labels = std::vector<std::string>;

class PageSelectorTest : public MakerFixture {
 protected:
  CPageSelector& Selector() { return core.PageSelector(); }
  std::vector<std::string> CurrentPage() const { return Sent(var::kCurrentPage); }

  // Cover, pages 1..n, back cover, with `selected` chosen and nothing recorded yet.
  void StartWithPages(int n, int selected) {
    // The recording is cleared last, so nothing sent while the list is set up can count as a
    // result of the command under test.
    core.RebuildPageSelector(n);
    Selector().SetCurSel(selected);
    movie.variables.clear();
  }
};

TEST_F(PageSelectorTest, FreshSelectorThenTwoAddedPages) {
  EXPECT_EQ(Selector().Labels(), (Labels{"封面", "封底"}));
  EXPECT_EQ(Selector().GetCurSel(), 0);

  core.OnCommand(cmd::kAddPage);
  EXPECT_EQ(Selector().Labels(), (Labels{"封面", "第 1 页", "封底"}));
  EXPECT_EQ(Selector().GetCurSel(), 1);
  // A second page goes just before the back cover even when the cover is selected.
  Selector().SetCurSel(0);
  core.OnCommand(cmd::kAddPage);
  EXPECT_EQ(Selector().Labels(), (Labels{"封面", "第 1 页", "第 2 页", "封底"}));
  // The selection jumps from the cover to the new page, index 2.
  EXPECT_EQ(Selector().GetCurSel(), 2);
  // Adding sends only "addOne"; the move to the new page is not sent as a page number as well.
  EXPECT_EQ(CurrentPage(), (Labels{"addOne", "addOne"}));
}

TEST_F(PageSelectorTest, RemovingAPageAtEachPosition) {
  const Labels fourPages{"封面", "第 1 页", "第 2 页", "第 3 页", "第 4 页", "封底"};
  struct Case {
    int selected;
    int selectionAfter;
  };
  // The last page label always goes; a selection on the last page moves to the back cover.
  for (Case c : {Case{1, 1}, Case{3, 3}, Case{5, 5}}) {
    // With five pages the back cover is index 6. Removing page 5 while it is selected leaves the
    // selection at 5, which is now the back cover.
    StartWithPages(5, c.selected);
    core.OnCommand(cmd::kRemovePage);
    EXPECT_EQ(Selector().Labels(), fourPages) << "selected " << c.selected;
    EXPECT_EQ(Selector().GetCurSel(), c.selectionAfter) << "selected " << c.selected;
    EXPECT_EQ(CurrentPage(), (Labels{"subOne"}));
    EXPECT_TRUE(ui.messages.empty());
  }

  // Removing the only page leaves just the covers, with index 1 now the back cover.
  StartWithPages(1, 1);
  core.OnCommand(cmd::kRemovePage);
  EXPECT_EQ(Selector().Labels(), (Labels{"封面", "封底"}));
  EXPECT_EQ(Selector().GetCurSel(), 1);
}

TEST_F(PageSelectorTest, CoversCannotBeRemoved) {
  // With two pages, 0 is the cover and 3 the back cover; both are refused with the same message.
  for (int selected : {0, 3}) {
    StartWithPages(2, selected);
    // StartWithPages clears the movie's record but not the messages.
    ui.messages.clear();
    core.OnCommand(cmd::kRemovePage);
    EXPECT_EQ(ui.messages, (Labels{"不能删除封面"}));
    EXPECT_EQ(Selector().PageCount(), 2);
    EXPECT_EQ(Selector().GetCurSel(), selected);
    EXPECT_TRUE(movie.variables.empty());
  }
}

TEST_F(PageSelectorTest, NavigationSendsOnlyWhenTheSelectionMoves) {
  struct Case {
    int command;
    int from;
    int to;
    const char* sent;  // nullptr: nothing
  };
  // Pages 1..3: indexes 0 (cover) .. 4 (back cover).
  const Case cases[] = {
      {cmd::kPreviousPage, 0, 0, nullptr}, {cmd::kGoCover, 0, 0, nullptr},
      {cmd::kNextPage, 4, 4, nullptr},     {cmd::kGoBackCover, 4, 4, nullptr},
      {cmd::kNextPage, 0, 1, "0"},         {cmd::kNextPage, 3, 4, "backCover"},
      {cmd::kPreviousPage, 4, 3, "2"},     {cmd::kPreviousPage, 1, 0, "coverPage"},
      {cmd::kGoCover, 3, 0, "coverPage"},  {cmd::kGoBackCover, 1, 4, "backCover"},
  };
  for (const Case& c : cases) {
    StartWithPages(3, c.from);
    // The command counts as handled even when the selection is already at the end and nothing is
    // sent.
    EXPECT_TRUE(core.OnCommand(c.command));
    EXPECT_EQ(Selector().GetCurSel(), c.to) << c.command << " from " << c.from;
    EXPECT_EQ(CurrentPage(), c.sent ? Labels{c.sent} : Labels{}) << c.command << " from " << c.from;
  }
}

TEST_F(PageSelectorTest, ChoosingFromTheList) {
  StartWithPages(2, 0);
  core.OnPageSelected(1);
  core.OnPageSelected(3);
  core.OnPageSelected(0);
  core.OnPageSelected(2);
  // With two pages, index 3 is the back cover and index 2 is the second page, sent as "1".
  EXPECT_EQ(CurrentPage(), (Labels{"0", "backCover", "coverPage", "1"}));
}

TEST_F(PageSelectorTest, RebuildSendsNothing) {
  StartWithPages(3, 2);
  // The old selection, index 2, would lie past the end of a list with only covers; it goes back to
  // 0.
  core.RebuildPageSelector(0);
  EXPECT_EQ(Selector().Labels(), (Labels{"封面", "封底"}));
  EXPECT_EQ(Selector().GetCurSel(), 0);
  core.RebuildPageSelector(2);
  EXPECT_EQ(Selector().Labels(), (Labels{"封面", "第 1 页", "第 2 页", "封底"}));
  EXPECT_TRUE(movie.variables.empty());
}

TEST_F(PageSelectorTest, WithoutAMovieTheSelectorStillFollowsTheCommands) {
  core.AttachEditFlash(nullptr);
  core.OnCommand(cmd::kAddPage);
  core.OnCommand(cmd::kGoCover);
  EXPECT_EQ(Selector().PageCount(), 1);
  EXPECT_EQ(Selector().GetCurSel(), 0);
  // The fixture's movie is detached, so its record must stay empty while the list keeps changing.
  EXPECT_TRUE(movie.variables.empty());
}

}  // namespace
}  // namespace kovi::test
