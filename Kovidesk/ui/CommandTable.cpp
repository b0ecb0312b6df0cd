#include "Kovidesk/ui/CommandTable.h"

#include "Kovidesk/base/TextMarker.h"
#include "Kovidesk/shell/MainFrameCore.h"

namespace kovi::ui {

const std::vector<CommandInfo>& Commands() {
  static const std::vector<CommandInfo> table = {
      {cmd::kNew, N_("新建(&N)\tCtrl+N"), N_("新建"), "document-new", ""},
      {cmd::kOpen, N_("打开(&O)...\tCtrl+O"), N_("打开"), "document-open", ""},
      {cmd::kSave, N_("保存(&S)\tCtrl+S"), N_("保存"), "document-save", ""},
      {cmd::kSaveAs, N_("另存为(&A)..."), N_("另存为"), "document-save-as", ""},
      {cmd::kExportWeb, N_("导出网页版(&W)..."), N_("导出网页版"), "", ""},
      {cmd::kExit, N_("退出(&X)"), N_("退出"), "application-exit", N_("退出")},
      {cmd::kUndo, N_("撤消\tCtrl+Z"), N_("撤消"), "edit-undo", N_("撤消")},
      {cmd::kRedo, N_("重做\tCtrl+Y"), N_("重做"), "edit-redo", N_("重做")},
      // The edit types' labels are the protocol table's: the movie names its panels the same.
      {cmd::kEditPicture, edittype::kPicture.label, edittype::kPicture.label, "", ""},
      {cmd::kEditFlash, edittype::kFlash.label, edittype::kFlash.label, "", ""},
      {cmd::kEditText, edittype::kText.label, edittype::kText.label, "", ""},
      {cmd::kEditVideo, edittype::kVideo.label, edittype::kVideo.label, "", ""},
      {cmd::kEditAudio, edittype::kAudio.label, edittype::kAudio.label, "", ""},
      {cmd::kEditDoodle, edittype::kDoodle.label, edittype::kDoodle.label, "", ""},
      {cmd::kEditEffects, edittype::kEffects.label, edittype::kEffects.label, "", ""},
      {cmd::kEditOrdering, edittype::kOrdering.label, edittype::kOrdering.label, "", ""},
      {cmd::kEditCamera, edittype::kCamera.label, edittype::kCamera.label, "", ""},
      {cmd::kEditRecording, edittype::kRecording.label, edittype::kRecording.label, "", ""},
      {cmd::kEditButton, edittype::kButton.label, edittype::kButton.label, "", ""},
      {cmd::kEditMotionPath, edittype::kMotionPath.label, edittype::kMotionPath.label, "", ""},
      {cmd::kEditPageTemplate, edittype::kPageTemplate.label, edittype::kPageTemplate.label, "", ""},
      {cmd::kGoCover, N_("封面"), N_("封面"), "", ""},
      {cmd::kMakeContents, N_("生成目录"), N_("生成目录"), "", ""},
      {cmd::kPreviousPage, N_("上一页"), N_("上一页"), "", ""},
      {cmd::kNextPage, N_("下一页"), N_("下一页"), "", ""},
      {cmd::kGoBackCover, N_("封底"), N_("封底"), "", ""},
      {cmd::kAddPage, N_("加一页"), N_("加一页"), "list-add", ""},
      {cmd::kRemovePage, N_("减一页"), N_("减一页"), "list-remove", ""},
      {cmd::kInsertPicture, N_("图片"), "", "", ""},
      {cmd::kInsertFlash, N_("FLASH"), "", "", ""},
      {cmd::kInsertVideo, N_("视频"), "", "", ""},
      {cmd::kInsertAudio, N_("音频"), "", "", ""},
      {cmd::kInsertPdf, N_("PDF文档..."), "", "", ""},
      {cmd::kPreviewPage, N_("预览本页"), N_("预览本页"), "document-print-preview", N_("预览本页")},
      {cmd::kPreviewAll, N_("预览成果"), N_("预览成果"), "x-office-presentation", N_("预览成果")},
      {cmd::kPublish, N_("发布杂志"), N_("发布杂志"), "document-send", N_("发布杂志")},
      {cmd::kWebSite, N_("科维网站"), N_("科维网站"), "web-browser", N_("科维网站")},
      {cmd::kHelp, N_("帮助"), N_("帮助"), "help-browser", N_("帮助")},
      {cmd::kAbout, N_("关于(&A)..."), N_("关于"), "help-about", ""},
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
      {N_("文件(&F)"), {cmd::kNew, cmd::kOpen, cmd::kSave, cmd::kSaveAs, cmd::kExportWeb, cmd::kExit}},
      {N_("编辑(&E)"),
       {cmd::kUndo, cmd::kRedo, cmd::kEditPicture, cmd::kEditFlash, cmd::kEditText, cmd::kEditVideo,
        cmd::kEditAudio, cmd::kEditDoodle, cmd::kEditEffects, cmd::kEditOrdering, cmd::kEditCamera,
        cmd::kEditRecording, cmd::kEditButton, cmd::kEditMotionPath, cmd::kEditPageTemplate}},
      {N_("视图(&V)"),
       {cmd::kGoCover, cmd::kMakeContents, cmd::kPreviousPage, cmd::kNextPage, cmd::kGoBackCover,
        cmd::kAddPage, cmd::kRemovePage}},
      {N_("插入(&I)"),
       {cmd::kInsertPicture, cmd::kInsertFlash, cmd::kInsertVideo, cmd::kInsertAudio, cmd::kInsertPdf}},
      {N_("工具(&T)"), {cmd::kPreviewPage, cmd::kPreviewAll, cmd::kPublish}, true},
      {N_("帮助(&H)"), {cmd::kWebSite, cmd::kHelp, cmd::kAbout}},
  };
  return menus;
}

const std::vector<ToolbarInfo>& Toolbars() {
  static const std::vector<ToolbarInfo> bars = {
      {N_("标准工具"), ToolbarPlace::Top, 16, 15,
       {cmd::kNew, cmd::kOpen, cmd::kSave, kUnnamedTool, kSeparator, cmd::kUndo, cmd::kRedo,
        kSeparator, cmd::kPreviewPage, cmd::kPreviewAll, cmd::kPublish, kSeparator, cmd::kWebSite,
        kSeparator, cmd::kHelp, cmd::kExit}},
      {N_("编辑按钮"), ToolbarPlace::Left, 38, 48,
       {cmd::kEditPicture, cmd::kEditText, cmd::kEditFlash, cmd::kEditPageTemplate, cmd::kEditVideo,
        cmd::kEditAudio, cmd::kEditEffects, cmd::kEditOrdering, cmd::kEditCamera,
        cmd::kEditRecording, cmd::kEditButton, cmd::kEditMotionPath, cmd::kEditDoodle}},
      {N_("页按钮"), ToolbarPlace::Bottom, 56, 30,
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
