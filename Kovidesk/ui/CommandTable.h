// Where the main window's commands appear: the menus, the toolbars and the extra shortcuts. Each
// command's own row (texts, picture, when enabled, what it does) is in
// Kovidesk/shell/MakerCommands.h. The windows build their bars from these tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovidesk/shell/MakerCommands.h"

namespace kovi::ui {

// Command of the menu never shown: loads the editing movie once after start.
inline constexpr int kLoadEditingMovie = 32820;
// The view menu's own command, handled by the window: the keyboard's way to the page selector.
inline constexpr int kGoToPage = 32860;
// The toolkit takes window and menu ids below 32768: commands travel through it shifted down.
inline constexpr int kToolkitIdOffset = 30000;
inline constexpr int ToolkitId(int commandId) { return commandId - kToolkitIdOffset; }
inline constexpr int CommandOfToolkitId(int toolkitId) { return toolkitId + kToolkitIdOffset; }

// Marks a separator in a toolbar's list.
inline constexpr int kSeparator = 0;

using CommandInfo = MakerCommand;

// Every command with a menu text or a tool, in the order of the command table.
const std::vector<CommandInfo>& Commands();
// Nothing when the id is not a command of the table.
const CommandInfo* FindCommand(int id);

struct MenuInfo {
  const char* title;
  std::vector<int> commands;
  bool languageChoice = false;  // ends with the 语言 submenu
};
const std::vector<MenuInfo>& MenuBar();

enum class ToolbarPlace { Top, Left, Bottom };
struct ToolbarInfo {
  const char* name;
  ToolbarPlace place;
  int pictureWidth;
  int pictureHeight;
  std::vector<int> tools;  // kSeparator between groups
};
// "标准工具", "编辑按钮", "页按钮", in that order.
const std::vector<ToolbarInfo>& Toolbars();

struct Shortcut {
  bool ctrl;
  bool alt;
  int key;  // an upper-case ASCII letter or a sign, kBackspaceKey or kF4Key
  int command;
  bool shift = false;
};
inline constexpr int kBackspaceKey = 8;
inline constexpr int kF4Key = -4;
// The shortcuts the window answers beyond those of the maker's own menu texts: Alt+F4, and every
// key of the commands the editing movie's actions do (from the actions' table of keys).
const std::vector<Shortcut>& ExtraShortcuts();

// What a command's menu item shows after its text: the first key of the movie's action it does,
// as the toolkit writes it ("Ctrl+Z"); empty for the others, whose menu texts carry their own.
std::string MenuShortcut(const CommandInfo& info);

// What a screen reader reads for a menu label: the text without its mnemonic, shortcut and
// trailing ellipsis: "打开(&O)...\tCtrl+O" -> "打开", "&Open…\tCtrl+O" -> "Open", "A && B" -> "A &
// B".
std::string PlainText(std::string_view menuText);

}  // namespace kovi::ui
