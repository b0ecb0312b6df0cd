// The main window's commands as the menu bar and the toolbars show them: menu text, tool tip,
// shortcut, picture, and where each one appears. The windows build their bars from these tables.
#pragma once

#include <string_view>
#include <vector>

namespace kovi::ui {

// Command of the menu never shown: loads the editing movie once after start.
inline constexpr int kLoadEditingMovie = 32820;
// The view menu's own command, handled by the window: the keyboard's way to the page selector.
inline constexpr int kGoToPage = 32860;
// The standard toolbar's command without text or handler.
inline constexpr int kUnnamedTool = 32790;
// The toolkit takes window and menu ids below 32768: commands travel through it shifted down.
inline constexpr int kToolkitIdOffset = 30000;
inline constexpr int ToolkitId(int commandId) { return commandId - kToolkitIdOffset; }
inline constexpr int CommandOfToolkitId(int toolkitId) { return toolkitId + kToolkitIdOffset; }

// Marks a separator in a toolbar's list.
inline constexpr int kSeparator = 0;

struct CommandInfo {
  int id;
  const char* menuText;   // with "(&X)" mnemonic and a "\t" shortcut where the menu shows one
  const char* toolTip;    // empty: none
  const char* iconName;   // the icon theme's name when one fits, else empty
  const char* caption;    // the text shown beside a toolbar picture, empty for a picture only
};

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
  int key;  // an ASCII letter, kBackspaceKey or kF4Key
  int command;
};
inline constexpr int kBackspaceKey = 8;
inline constexpr int kF4Key = -4;
// The shortcuts the window answers, beyond those its menu texts show.
const std::vector<Shortcut>& ExtraShortcuts();

// The text of a menu label without its mnemonic and shortcut: "新建\tCtrl+N(&N)" -> "新建".
std::string_view PlainText(std::string_view menuText);

}  // namespace kovi::ui
