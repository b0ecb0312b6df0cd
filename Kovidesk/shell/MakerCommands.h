// The maker's menu and toolbar commands, one row each: what the menu and the bars show, when the
// command is enabled and what it does. Adding a command is one row here (its id in cmd::, its place
// on a menu or bar in the window's tables) and, where it does something new, one handler.
#pragma once

#include <span>
#include <vector>

#include "protocol/MakerProtocol.h"

namespace kovi {

class CMainFrameCore;

enum class WhenEnabled {
  Always,  // also while a save, open or publish runs (closing, help, the web site)
  Idle,    // while no save, open or publish runs: each would change the project or tell the movie
  Never,   // no handler yet
};

struct MakerCommand {
  int id;
  const char* menuText;  // with "(&X)" mnemonic, and a "\t" shortcut for the maker's own keys
  const char* toolTip;   // empty: none
  const char* iconName;  // the icon theme's name when one fits, else empty
  const char* caption;   // the text shown beside a toolbar picture, empty for a picture only
  WhenEnabled enabled;
  // Runs it, told its own id; null: nothing to run (a control, or no handler yet).
  void (*run)(CMainFrameCore& core, int commandId);
  int editType = 0;  // an edit-type command: the type the movie is told; its command is checked
  // A command the editing movie's action does: that action's keys (the menu shows the first).
  std::span<const EditorChord> editorKeys = {};
};

// Every command with a menu text or a tool, in the order of the command table.
const std::vector<MakerCommand>& MakerCommands();
// Nothing when the id is not a command of the table.
const MakerCommand* FindMakerCommand(int id);

}  // namespace kovi
