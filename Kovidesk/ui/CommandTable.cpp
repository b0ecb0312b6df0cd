#include "Kovidesk/ui/CommandTable.h"

#include "Kovidesk/shell/MainFrameCore.h"

namespace kovi::ui {

const std::vector<CommandInfo>& Commands() {
  static const std::vector<CommandInfo> table = {
      {cmd::kNew, "新建(&N)\tCtrl+N", "新建", "document-new", ""},
      {cmd::kOpen, "打开(&O)...\tCtrl+O", "打开", "document-open", ""},
      {cmd::kSave, "保存(&S)\tCtrl+S", "保存", "document-save", ""},
      {cmd::kSaveAs, "另存为(&A)...", "另存为", "document-save-as", ""},
      {cmd::kExportWeb, "导出网页版(&W)...", "导出网页版", "", ""},
      {cmd::kExit, "退出(&X)", "退出", "application-exit", "退出"},
      {cmd::kUndo, "撤消\tCtrl+Z", "撤消", "edit-undo", "撤消"},
      {cmd::kRedo, "重做\tCtrl+Y", "重做", "edit-redo", "重做"},
      {cmd::kEditPicture, "图片", "图片", "", ""},
      {cmd::kEditFlash, "FLASH", "FLASH", "", ""},
      {cmd::kEditText, "文字", "文字", "", ""},
      {cmd::kEditVideo, "视频", "视频", "", ""},
      {cmd::kEditAudio, "音频", "音频", "", ""},
      {cmd::kEditDoodle, "涂鸦", "涂鸦", "", ""},
      {cmd::kEditEffects, "特效", "特效", "", ""},
      {cmd::kEditOrdering, "排序", "排序", "", ""},
      {cmd::kEditCamera, "摄像", "摄像", "", ""},
      {cmd::kEditRecording, "录音", "录音", "", ""},
      {cmd::kEditButton, "按钮", "按钮", "", ""},
      {cmd::kEditMotionPath, "运动路径", "运动路径", "", ""},
      {cmd::kEditPageTemplate, "页模板", "页模板", "", ""},
      {cmd::kGoCover, "封面", "封面", "", ""},
      {cmd::kMakeContents, "生成目录", "生成目录", "", ""},
      {cmd::kPreviousPage, "上一页", "上一页", "", ""},
      {cmd::kNextPage, "下一页", "下一页", "", ""},
      {cmd::kGoBackCover, "封底", "封底", "", ""},
      {cmd::kAddPage, "加一页", "加一页", "list-add", ""},
      {cmd::kRemovePage, "减一页", "减一页", "list-remove", ""},
      {cmd::kInsertPicture, "图片", "", "", ""},
      {cmd::kInsertFlash, "FLASH", "", "", ""},
      {cmd::kInsertVideo, "视频", "", "", ""},
      {cmd::kInsertAudio, "音频", "", "", ""},
      {cmd::kInsertPdf, "PDF文档...", "", "", ""},
      {cmd::kPreviewPage, "预览本页", "预览本页", "document-print-preview", "预览本页"},
      {cmd::kPreviewAll, "预览成果", "预览成果", "x-office-presentation", "预览成果"},
      {cmd::kPublish, "发布杂志", "发布杂志", "document-send", "发布杂志"},
      {cmd::kWebSite, "科维网站", "科维网站", "web-browser", "科维网站"},
      {cmd::kHelp, "帮助", "帮助", "help-browser", "帮助"},
      {cmd::kAbout, "关于(&A)...", "关于", "help-about", ""},
      {cmd::kPageSelector, "", "", "", ""},
      {kUnnamedTool, "", "", "", ""},
  };
  return table;
}

const CommandInfo* FindCommand(int id) {
  for (const CommandInfo& info : Commands()) {
    if (info.id == id) return &info;
  }
  return nullptr;
}

const std::vector<MenuInfo>& MenuBar() {
  static const std::vector<MenuInfo> menus = {
      {"文件(&F)", {cmd::kNew, cmd::kOpen, cmd::kSave, cmd::kSaveAs, cmd::kExportWeb, cmd::kExit}},
      {"编辑(&E)",
       {cmd::kUndo, cmd::kRedo, cmd::kEditPicture, cmd::kEditFlash, cmd::kEditText, cmd::kEditVideo,
        cmd::kEditAudio, cmd::kEditDoodle, cmd::kEditEffects, cmd::kEditOrdering, cmd::kEditCamera,
        cmd::kEditRecording, cmd::kEditButton, cmd::kEditMotionPath, cmd::kEditPageTemplate}},
      {"视图(&V)",
       {cmd::kGoCover, cmd::kMakeContents, cmd::kPreviousPage, cmd::kNextPage, cmd::kGoBackCover,
        cmd::kAddPage, cmd::kRemovePage}},
      {"插入(&I)",
       {cmd::kInsertPicture, cmd::kInsertFlash, cmd::kInsertVideo, cmd::kInsertAudio, cmd::kInsertPdf}},
      {"工具(&T)", {cmd::kPreviewPage, cmd::kPreviewAll, cmd::kPublish}},
      {"帮助(&H)", {cmd::kWebSite, cmd::kHelp, cmd::kAbout}},
  };
  return menus;
}

const std::vector<ToolbarInfo>& Toolbars() {
  static const std::vector<ToolbarInfo> bars = {
      {"标准工具", ToolbarPlace::Top, 16, 15,
       {cmd::kNew, cmd::kOpen, cmd::kSave, kUnnamedTool, kSeparator, cmd::kUndo, cmd::kRedo,
        kSeparator, cmd::kPreviewPage, cmd::kPreviewAll, cmd::kPublish, kSeparator, cmd::kWebSite,
        kSeparator, cmd::kHelp, cmd::kExit}},
      {"编辑按钮", ToolbarPlace::Left, 38, 48,
       {cmd::kEditPicture, cmd::kEditText, cmd::kEditFlash, cmd::kEditPageTemplate, cmd::kEditVideo,
        cmd::kEditAudio, cmd::kEditEffects, cmd::kEditOrdering, cmd::kEditCamera,
        cmd::kEditRecording, cmd::kEditButton, cmd::kEditMotionPath, cmd::kEditDoodle}},
      {"页按钮", ToolbarPlace::Bottom, 56, 30,
       {cmd::kGoCover, kSeparator, cmd::kMakeContents, cmd::kPreviousPage, cmd::kPageSelector,
        cmd::kNextPage, kSeparator, cmd::kGoBackCover, kSeparator, cmd::kAddPage,
        cmd::kRemovePage}},
  };
  return bars;
}

const std::vector<Shortcut>& ExtraShortcuts() {
  static const std::vector<Shortcut> keys = {
      {false, true, kBackspaceKey, cmd::kUndo},
      // The frame draws its own caption: where no window manager takes Alt+F4, the frame does,
      // and closing asks first as every other way of closing does.
      {false, true, kF4Key, cmd::kExit},
  };
  return keys;
}

std::string_view PlainText(std::string_view menuText) {
  std::string_view text = menuText.substr(0, menuText.find('\t'));
  if (size_t mnemonic = text.find("(&"); mnemonic != std::string_view::npos) {
    text = text.substr(0, mnemonic);
  }
  if (text.ends_with("...")) text.remove_suffix(3);
  return text;
}

}  // namespace kovi::ui
