// What the window builds its bars from: the command tables, the arrow of the page buttons and
// the start-up arguments.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovidesk/ui/ArrowShape.h"
#include "Kovidesk/ui/CommandTable.h"
#include "Kovidesk/ui/ProgressPacing.h"
#include "Kovidesk/ui/StartupArguments.h"
#include "Kovidesk/ui/ToolbarPictures.h"
#include "TempFolder.h"

namespace kovi::test {
namespace {

using namespace kovi::ui;

// Short work shows no window; long work shows it once, then redraws it a few times a second;
// nested work belongs to the outermost, whose end takes the window away.
TEST(ProgressPacingTest, WindowAppearsForLongWorkOnlyAndRedrawsSparingly) {
  using Step = CProgressPacing::Step;
  using std::chrono::milliseconds;
  const CProgressPacing::Clock::time_point start{};
  CProgressPacing pacing;
  EXPECT_EQ(pacing.Report(start), Step::Nothing);  // no work running
  ASSERT_TRUE(pacing.Begin(start));
  EXPECT_FALSE(pacing.Begin(start + milliseconds(10)));  // nested
  const struct {
    int at;
    Step step;
  } reports[] = {{100, Step::Nothing}, {399, Step::Nothing}, {400, Step::Show},
                 {450, Step::Nothing}, {500, Step::Redraw},  {520, Step::Nothing},
                 {900, Step::Redraw}};
  for (const auto& report : reports) {
    EXPECT_EQ(pacing.Report(start + milliseconds(report.at)), report.step) << report.at;
  }
  EXPECT_FALSE(pacing.End());  // the nested work
  EXPECT_TRUE(pacing.Running());
  EXPECT_TRUE(pacing.End());
  EXPECT_FALSE(pacing.Running());
  EXPECT_FALSE(pacing.End());  // an unmatched end changes nothing
  // The next work starts over: no window before its own moment has passed.
  ASSERT_TRUE(pacing.Begin(start + milliseconds(2000)));
  EXPECT_EQ(pacing.Report(start + milliseconds(2100)), Step::Nothing);
  EXPECT_EQ(pacing.Report(start + milliseconds(2400)), Step::Show);

  EXPECT_EQ(CProgressPacing::Permille(0, 0), -1);
  EXPECT_EQ(CProgressPacing::Permille(0, 10), 0);
  EXPECT_EQ(CProgressPacing::Permille(5, 10), 500);
  EXPECT_EQ(CProgressPacing::Permille(10, 10), 999);  // the window never closes itself early
  EXPECT_EQ(CProgressPacing::Permille(20, 10), 999);
  EXPECT_EQ(CProgressPacing::Permille(UINT64_MAX / 2 + 1, UINT64_MAX), 500);  // no overflow
}

TEST(CommandTableTest, EveryBarEntryIsACommandTheToolkitCanCarry) {
  std::set<int> onBars;
  for (const MenuInfo& menu : MenuBar()) {
    for (int id : menu.commands) {
      const CommandInfo* info = FindCommand(id);
      ASSERT_NE(info, nullptr) << id;
      EXPECT_STRNE(info->menuText, "") << id;
      onBars.insert(id);
    }
  }
  for (const ToolbarInfo& bar : Toolbars()) {
    for (int id : bar.tools) {
      if (id == kSeparator) continue;
      ASSERT_NE(FindCommand(id), nullptr) << id;
      onBars.insert(id);
      // Every tool but the page selector has a picture: the icon theme's or our own drawing.
      if (id != cmd::kPageSelector && id != cmd::kPreviousPage && id != cmd::kNextPage) {
        EXPECT_FALSE(CommandPictureSvg(id).empty()) << "no picture of our own for " << id;
      }
    }
  }
  for (int id : onBars) {
    EXPECT_GT(ToolkitId(id), 0) << id;
    EXPECT_LT(ToolkitId(id), 0x7fff) << id;
    EXPECT_FALSE(ToolkitId(id) >= 4999 && ToolkitId(id) <= 5999) << "toolkit's own id: " << id;
    EXPECT_EQ(CommandOfToolkitId(ToolkitId(id)), id);
  }
  EXPECT_EQ(onBars.size(), Commands().size()) << "a command of the table is on no bar";
}

// Without a mouse, every tool's command is reached through a menu (the page selector is a list
// the keyboard reaches in its bar); a screen reader reads each tool by its caption or its tool
// tip.
TEST(CommandTableTest, EveryToolHasAMenuItemAndANameToReadOut) {
  std::set<int> inMenus;
  for (const MenuInfo& menu : MenuBar()) inMenus.insert(menu.commands.begin(), menu.commands.end());
  for (const ToolbarInfo& bar : Toolbars()) {
    for (int id : bar.tools) {
      if (id == kSeparator || id == cmd::kPageSelector) continue;
      EXPECT_TRUE(inMenus.count(id)) << "tool " << id << " of " << bar.name << " is in no menu";
      const CommandInfo* info = FindCommand(id);
      EXPECT_TRUE(info->caption[0] != '\0' || info->toolTip[0] != '\0')
          << "tool " << id << " has no name";
    }
  }
}

// Menu and bars take a command's state from its row alone: a command with nothing to run is
// disabled, and a disabled one has nothing to run (the page selector is a control of its own).
TEST(CommandTableTest, ACommandWithoutAHandlerIsDisabled) {
  for (const CommandInfo& command : Commands()) {
    if (command.id == cmd::kPageSelector) continue;
    EXPECT_EQ(command.run == nullptr, command.enabled == WhenEnabled::Never) << command.id;
  }
}

TEST(CommandTableTest, EditBarHoldsTheThirteenEditTypesAsCheckableTools) {
  const ToolbarInfo& edit = Toolbars().at(1);
  EXPECT_STREQ(edit.name, "编辑按钮");
  EXPECT_EQ(edit.place, ToolbarPlace::Left);
  std::set<int> types;
  for (int id : edit.tools) {
    std::optional<int> type = CMainFrameCore::EditTypeOf(id);
    ASSERT_TRUE(type) << id;
    types.insert(*type);
  }
  EXPECT_EQ(types, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

TEST(CommandTableTest, ShortcutsShownInMenusAndPlainTexts) {
  EXPECT_EQ(PlainText(FindCommand(cmd::kNew)->menuText), "新建");
  EXPECT_EQ(PlainText(FindCommand(cmd::kOpen)->menuText), "打开");
  EXPECT_EQ(PlainText(FindCommand(cmd::kUndo)->menuText), "撤消");
  EXPECT_EQ(PlainText(FindCommand(cmd::kEditMotionPath)->menuText), "运动路径");
  // The English labels mark their mnemonic inside the word.
  for (auto [label, plain] : {std::pair{"&File", "File"},
                              {"&Open…\tCtrl+O", "Open"},
                              {"Save &As…", "Save As"},
                              {"&Go to Page...", "Go to Page"},
                              {"Fashion && Trends", "Fashion & Trends"}}) {
    EXPECT_EQ(PlainText(label), plain) << label;
  }
  for (auto [id, key] :
       {std::pair{cmd::kNew, "\tCtrl+N"}, {cmd::kOpen, "\tCtrl+O"}, {cmd::kSave, "\tCtrl+S"}}) {
    EXPECT_TRUE(std::string(FindCommand(id)->menuText).ends_with(key)) << id;
    EXPECT_EQ(MenuShortcut(*FindCommand(id)), "") << id;
  }
  // Undo and redo are the editing movie's actions: their menu items show the actions' first keys,
  // and the frame answers every key of them as the movie does.
  EXPECT_EQ(MenuShortcut(*FindCommand(cmd::kUndo)), "Ctrl+Z");
  EXPECT_EQ(MenuShortcut(*FindCommand(cmd::kRedo)), "Ctrl+Y");
  using Key = std::tuple<bool, bool, bool, int, int>;  // ctrl, shift, alt, key, command
  std::vector<Key> keys;
  for (const Shortcut& s : ExtraShortcuts())
    keys.emplace_back(s.ctrl, s.shift, s.alt, s.key, s.command);
  EXPECT_EQ(keys, (std::vector<Key>{{false, false, true, kF4Key, cmd::kExit},
                                    {true, false, false, 'Z', cmd::kUndo},
                                    {false, false, true, kBackspaceKey, cmd::kUndo},
                                    {true, false, false, 'Y', cmd::kRedo},
                                    {true, true, false, 'Z', cmd::kRedo}}));
}

TEST(ArrowShapeTest, PreviousPointsLeftNextPointsRightBothAboutTheSameRow) {
  bool drawn = false;
  const auto previous = ArrowLines(ArrowDirection::Previous, drawn);
  ASSERT_TRUE(drawn);
  const auto next = ArrowLines(ArrowDirection::Next, drawn);
  ASSERT_TRUE(drawn);
  auto tallest = [](const std::array<ArrowLine, 6>& lines) {
    ArrowLine best = lines[0];
    for (const ArrowLine& line : lines)
      if (line.height > best.height) best = line;
    return best;
  };
  auto xs = [](const std::array<ArrowLine, 6>& lines) {
    std::set<int> set;
    for (const ArrowLine& line : lines) set.insert(line.x);
    return set;
  };
  EXPECT_EQ(tallest(previous).x, *xs(previous).rbegin());
  EXPECT_EQ(tallest(next).x, *xs(next).begin());
  EXPECT_EQ(xs(previous), (std::set<int>{5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(xs(next), (std::set<int>{8, 9, 10, 11, 12, 13}));
  for (const auto* lines : {&previous, &next}) {
    for (const ArrowLine& line : *lines) {
      // Symmetric about the boundary between rows 10 and 11.
      EXPECT_EQ(2 * line.top + line.height, 22) << line.x;
    }
  }
  EXPECT_EQ(tallest(previous).height, 12);
  ArrowLines(ArrowDirection::None, drawn);
  EXPECT_FALSE(drawn);
}

TEST(StartupArgumentsTest, MessageProjectOrNothing) {
  TempFolder temp;
  WriteFile(temp.path() / "Spring.kvd", "archive");
  const std::string project = (temp.path() / "Spring.kvd").string();
  struct Case {
    std::vector<std::string> args;
    std::string commandLine;
    std::string projectToOpen;
    std::string problem;
  };
  const Case cases[] = {
      {{}, "", ""},
      {{"/<command><name>executkovi</name></command>"},
       "/<command><name>executkovi</name></command>",
       ""},
      {{"/<command>", "rest"}, "/<command> rest", ""},
      {{project}, "", project},
      {{"--no-such-option"}, "", ""},
      {{project, project}, "", ""},
      {{(temp.path() / "missing.kvd").string()},
       "",
       "",
       "无法读取项目 " + (temp.path() / "missing.kvd").string()},
      {{"/not a message"}, "", "", "无法读取项目 /not a message"},
  };
  for (const Case& c : cases) {
    StartupRequest request = ReadStartupArguments(c.args);
    EXPECT_EQ(request.commandLine, c.commandLine) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(request.projectToOpen, c.projectToOpen) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(request.problem, c.problem) << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST(StartupArgumentsTest, RelativeProjectNameBecomesAbsolute) {
  TempFolder temp;
  WriteFile(temp.path() / "a b.kvd", "archive");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(temp.path());
  StartupRequest request = ReadStartupArguments({"a b.kvd"});
  std::filesystem::current_path(previous);
  EXPECT_EQ(request.projectToOpen, (temp.path() / "a b.kvd").string());
}

}  // namespace
}  // namespace kovi::test
