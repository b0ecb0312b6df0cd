#include "Kovidesk/ui/CommandTable.h"

#include "Kovidesk/shell/MainFrameCore.h"
#include "language/TextMarker.h"

namespace kovi::ui {

const std::vector<CommandInfo>& Commands() { return MakerCommands(); }

const CommandInfo* FindCommand(int id) { return FindMakerCommand(id); }

const std::vector<MenuInfo>& MenuBar() {
  static const std::vector<MenuInfo> menus = {
      {N_("文件(&F)"),
       {cmd::kNew, cmd::kOpen, cmd::kSave, cmd::kSaveAs, cmd::kExportWeb, cmd::kExit}},
      {N_("编辑(&E)"),
       {cmd::kUndo, cmd::kRedo, cmd::kEditPicture, cmd::kEditFlash, cmd::kEditText, cmd::kEditVideo,
        cmd::kEditAudio, cmd::kEditDoodle, cmd::kEditEffects, cmd::kEditOrdering, cmd::kEditCamera,
        cmd::kEditRecording, cmd::kEditButton, cmd::kEditMotionPath, cmd::kEditPageTemplate}},
      {N_("视图(&V)"),
       {cmd::kGoCover, cmd::kMakeContents, cmd::kPreviousPage, cmd::kNextPage, cmd::kGoBackCover,
        cmd::kAddPage, cmd::kRemovePage}},
      {N_("插入(&I)"),
       {cmd::kInsertPicture, cmd::kInsertFlash, cmd::kInsertVideo, cmd::kInsertAudio,
        cmd::kInsertPdf}},
      {N_("工具(&T)"), {cmd::kPreviewPage, cmd::kPreviewAll, cmd::kPublish}, true},
      {N_("帮助(&H)"), {cmd::kWebSite, cmd::kHelp, cmd::kAbout}},
  };
  return menus;
}

const std::vector<ToolbarInfo>& Toolbars() {
  static const std::vector<ToolbarInfo> bars = {
      {N_("标准工具"),
       ToolbarPlace::Top,
       16,
       15,
       {cmd::kNew, cmd::kOpen, cmd::kSave, kSeparator, cmd::kUndo, cmd::kRedo, kSeparator,
        cmd::kPreviewPage, cmd::kPreviewAll, cmd::kPublish, kSeparator, cmd::kWebSite, kSeparator,
        cmd::kHelp, cmd::kExit}},
      {N_("编辑按钮"),
       ToolbarPlace::Left,
       38,
       48,
       // The types without a handler come last: the frame's height does not hold every tool, and
       // those that do something stay in view rather than behind the bar's overflow arrow.
       {cmd::kEditPicture, cmd::kEditText, cmd::kEditFlash, cmd::kEditPageTemplate, cmd::kEditVideo,
        cmd::kEditAudio, cmd::kEditEffects, cmd::kEditOrdering, cmd::kEditButton, cmd::kEditCamera,
        cmd::kEditRecording, cmd::kEditMotionPath, cmd::kEditDoodle}},
      {N_("页按钮"),
       ToolbarPlace::Bottom,
       56,
       30,
       {cmd::kGoCover, kSeparator, cmd::kMakeContents, cmd::kPreviousPage, cmd::kPageSelector,
        cmd::kNextPage, kSeparator, cmd::kGoBackCover, kSeparator, cmd::kAddPage,
        cmd::kRemovePage}},
  };
  return bars;
}

namespace {

// The key of a chord as a shortcut's: an ASCII letter or sign, or kBackspaceKey; 0 for a key the
// window's shortcuts do not take.
int ShortcutKey(std::string_view key) {
  if (key.size() == 1 && key[0] > ' ' && key[0] < 0x7f)
    return (key[0] >= 'a' && key[0] <= 'z') ? key[0] - 'a' + 'A' : key[0];
  return key == "Backspace" ? kBackspaceKey : 0;
}

}  // namespace

const std::vector<Shortcut>& ExtraShortcuts() {
  static const std::vector<Shortcut> keys = [] {
    // The frame draws its own caption: where no window manager takes Alt+F4, the frame does,
    // and closing asks first as every other way of closing does.
    std::vector<Shortcut> all = {{false, true, kF4Key, cmd::kExit}};
    for (const CommandInfo& info : Commands()) {
      for (const EditorChord& chord : info.editorKeys) {
        for (const char* const* key = chord.keys; *key; ++key) {
          if (int code = ShortcutKey(*key))
            all.push_back({chord.ctrl == 1, chord.alt == 1, code, info.id, chord.shift == 1});
        }
      }
    }
    return all;
  }();
  return keys;
}

std::string MenuShortcut(const CommandInfo& info) {
  if (info.editorKeys.empty()) return {};
  const EditorChord& chord = info.editorKeys.front();
  std::string text = chord.ctrl == 1 ? "Ctrl+" : "";
  if (chord.shift == 1) text += "Shift+";
  if (chord.alt == 1) text += "Alt+";
  const int key = ShortcutKey(chord.keys[0]);
  if (key == kBackspaceKey) return text + "Back";
  return key ? text + static_cast<char>(key) : std::string();
}

std::string PlainText(std::string_view menuText) {
  std::string_view text = menuText.substr(0, menuText.find('\t'));
  // Chinese labels carry the mnemonic after the text as "(&X)"; English ones mark a letter.
  if (size_t mnemonic = text.find("(&"); mnemonic != std::string_view::npos) {
    text = text.substr(0, mnemonic);
  }
  std::string plain;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '&') {
      plain += text[at];
    } else if (at + 1 < text.size() && text[at + 1] == '&') {
      plain += '&';
      ++at;
    }
  }
  for (std::string_view ellipsis : {"...", "…"}) {
    if (plain.ends_with(ellipsis)) plain.resize(plain.size() - ellipsis.size());
  }
  return plain;
}

}  // namespace kovi::ui
