/*
 * Ties each command id to its texts, icon, enabling rule and handler, and finds a row by its id.
 * The handlers are plain functions that get the core and the id as arguments, so the rows keep no
 * state; each forwards to the core, to one of its parts or to the window's services. The enabling
 * rule and the handler are separate: a row can be enabled and still have a null handler, so code
 * that runs a command must test the pointer first.
 */
#include "Kovidesk/shell/MakerCommands.h"

#include "Kovidesk/base/FrameServices.h"
#include "Kovidesk/flash/HostMessages.h"
#include "Kovidesk/media/MediaImporter.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/publish/Preview.h"
#include "Kovidesk/publish/ReleaseFlow.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovidesk/shell/PageSelector.h"
#include "Kovidesk/shell/PdfImportFlow.h"
#include "language/TextMarker.h"

namespace kovi {

namespace {

using W = WhenEnabled;

// One function serves every enabled edit-type row: the row's own id arrives as the argument, and
// the core works out the edit type from it.
void ShowEditType(CMainFrameCore& core, int commandId) { core.OnEditTypeCommand(commandId); }
// Shared by the picture, Flash, video and audio rows, which the importer tells apart by the id.
// PDF import has a handler of its own, since it also needs the selected page.
void InsertMedia(CMainFrameCore& core, int commandId) { core.Media().OnInsertCommand(commandId); }

// An edit-type command: its label is the protocol table's, so the movie names its panel the same.
MakerCommand EditTypeRow(int id, const EditTypeName& type, WhenEnabled enabled,
                         void (*run)(CMainFrameCore&, int)) {
  // Filled by position in the order of MakerCommand's fields: the label serves as menu text and
  // tool tip, and icon and caption stay empty. Two numbers must not be mixed up here: id is the
  // menu command, type.id the number the movie knows. For cmd::kEditText the row's last value is
  // edittype::kText.id.
  return {id, type.label, type.label, "", "", enabled, run, type.id};
}

}  // namespace

// The table is built on the first call and lives until the program ends, so references and
// pointers to its rows stay valid and may be kept.
const std::vector<MakerCommand>& MakerCommands() {
  // Values are matched to fields by position, so a new field belongs at the end of MakerCommand or
  // every row shifts. That is why the undo and redo rows write 0 for the edit type: it is the only
  // way to reach the editor keys behind it. The lambdas must capture nothing, or they would not
  // convert to the plain function pointer.
  static const std::vector<MakerCommand> table = {
      {cmd::kNew, N_("新建(&N)\tCtrl+N"), N_("新建"), "document-new", "", W::Idle,
       [](CMainFrameCore& c, int) { c.ProjectFlows().OnNewMagazine(); }},
      {cmd::kOpen, N_("打开(&O)...\tCtrl+O"), N_("打开"), "document-open", "", W::Idle,
       [](CMainFrameCore& c, int) { c.ProjectFlows().OnOpenMagazine(); }},
      {cmd::kSave, N_("保存(&S)\tCtrl+S"), N_("保存"), "document-save", "", W::Idle,
       [](CMainFrameCore& c, int) { c.ProjectFlows().OnSaveMagazine(); }},
      {cmd::kSaveAs, N_("另存为(&A)..."), N_("另存为"), "document-save-as", "", W::Idle,
       [](CMainFrameCore& c, int) { c.ProjectFlows().OnSaveMagazine(); }},
      {cmd::kExportWeb, N_("导出网页版(&W)..."), N_("导出网页版"), "", "", W::Idle,
       [](CMainFrameCore& c, int) { c.Release().OnExportWebCommand(c.MagazinePath()); }},
      {cmd::kExit, N_("退出(&X)"), N_("退出"), "application-exit", N_("退出"), W::Always,
       [](CMainFrameCore& c, int) { c.Frame().CloseAsking(); }},
      {cmd::kUndo, N_("撤消"), N_("撤消"), "edit-undo", N_("撤消"), W::Idle,
       [](CMainFrameCore& c, int) { c.SetEditVariable(var::kOperateType, operation::kOnWithdraw); },
       0, editorkey::kUndo},
      {cmd::kRedo, N_("重做"), N_("重做"), "edit-redo", N_("重做"), W::Never, nullptr, 0,
       editorkey::kRedo},
      EditTypeRow(cmd::kEditPicture, edittype::kPicture, W::Idle, ShowEditType),
      EditTypeRow(cmd::kEditFlash, edittype::kFlash, W::Idle, ShowEditType),
      EditTypeRow(cmd::kEditText, edittype::kText, W::Idle, ShowEditType),
      EditTypeRow(cmd::kEditVideo, edittype::kVideo, W::Idle, ShowEditType),
      EditTypeRow(cmd::kEditAudio, edittype::kAudio, W::Idle, ShowEditType),
      EditTypeRow(cmd::kEditDoodle, edittype::kDoodle, W::Never, nullptr),
      EditTypeRow(cmd::kEditEffects, edittype::kEffects, W::Idle, ShowEditType),
      EditTypeRow(cmd::kEditOrdering, edittype::kOrdering, W::Idle, ShowEditType),
      EditTypeRow(cmd::kEditCamera, edittype::kCamera, W::Never, nullptr),
      EditTypeRow(cmd::kEditRecording, edittype::kRecording, W::Never, nullptr),
      EditTypeRow(cmd::kEditButton, edittype::kButton, W::Idle, ShowEditType),
      EditTypeRow(cmd::kEditMotionPath, edittype::kMotionPath, W::Never, nullptr),
      EditTypeRow(cmd::kEditPageTemplate, edittype::kPageTemplate, W::Idle, ShowEditType),
      {cmd::kGoCover, N_("封面"), N_("封面"), "", "", W::Idle,
       [](CMainFrameCore& c, int) { c.OnGoCover(); }},
      {cmd::kMakeContents, N_("生成目录"), N_("生成目录"), "", "", W::Never, nullptr},
      {cmd::kPreviousPage, N_("上一页"), N_("上一页"), "", "", W::Idle,
       [](CMainFrameCore& c, int) { c.OnPreviousPage(); }},
      {cmd::kNextPage, N_("下一页"), N_("下一页"), "", "", W::Idle,
       [](CMainFrameCore& c, int) { c.OnNextPage(); }},
      {cmd::kGoBackCover, N_("封底"), N_("封底"), "", "", W::Idle,
       [](CMainFrameCore& c, int) { c.OnGoBackCover(); }},
      {cmd::kAddPage, N_("加一页"), N_("加一页"), "list-add", "", W::Idle,
       [](CMainFrameCore& c, int) { c.OnAddPage(); }},
      {cmd::kRemovePage, N_("减一页"), N_("减一页"), "list-remove", "", W::Idle,
       [](CMainFrameCore& c, int) { c.OnRemovePage(); }},
      {cmd::kInsertPicture, N_("图片"), "", "", "", W::Idle, InsertMedia},
      {cmd::kInsertFlash, N_("FLASH"), "", "", "", W::Idle, InsertMedia},
      {cmd::kInsertVideo, N_("视频"), "", "", "", W::Idle, InsertMedia},
      {cmd::kInsertAudio, N_("音频"), "", "", "", W::Idle, InsertMedia},
      {cmd::kInsertPdf, N_("PDF文档..."), "", "", "", W::Idle,
       [](CMainFrameCore& c, int) {
         // The selection is read when the command starts, before any dialog opens, and passed on
         // as "coverPage", "backCover" or the page's index from 0.
         c.PdfImport().OnInsertPdf(c.PageSelector().CurrentPageValue());
       }},
      {cmd::kPreviewPage, N_("预览本页"), N_("预览本页"), "document-print-preview", N_("预览本页"),
       W::Idle, [](CMainFrameCore& c, int) { c.Preview().OnPreviewPageCommand(); }},
      {cmd::kPreviewAll, N_("预览成果"), N_("预览成果"), "x-office-presentation", N_("预览成果"),
       W::Idle, [](CMainFrameCore& c, int) { c.Preview().OnPreviewAllCommand(); }},
      {cmd::kPublish, N_("发布杂志"), N_("发布杂志"), "document-send", N_("发布杂志"), W::Idle,
       [](CMainFrameCore& c, int) { c.Release().OnReleaseMagazine(); }},
      {cmd::kWebSite, N_("科维网站"), N_("科维网站"), "web-browser", N_("科维网站"), W::Always,
       [](CMainFrameCore& c, int) { c.Frame().OpenWebSite(); }},
      {cmd::kHelp, N_("帮助"), N_("帮助"), "help-browser", N_("帮助"), W::Always,
       [](CMainFrameCore& c, int) { c.Frame().OpenHelp(); }},
      {cmd::kAbout, N_("关于(&A)..."), N_("关于"), "help-about", "", W::Always,
       [](CMainFrameCore& c, int) { c.Frame().ShowAbout(); }},
      // The page selector is a control of its own: enabled like the page commands, nothing to run.
      {cmd::kPageSelector, "", "", "", "", W::Idle, nullptr},
  };
  return table;
}

// A linear search where the first match wins: a second row with the same id would never be found.
// Callers must be ready for null, which is the answer for any id without a row.
const MakerCommand* FindMakerCommand(int id) {
  // The loop variable has to be a reference: the address returned below would otherwise point to a
  // copy that is gone after the loop.
  for (const MakerCommand& command : MakerCommands()) {
    if (command.id == id) return &command;
  }
  return nullptr;
}

}  // namespace kovi
