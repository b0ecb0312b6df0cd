// The ids of the maker's menu and toolbar commands, known to every part: a part that acts on a
// command, or posts one, names it from here.
#pragma once

namespace kovi {

// Menu and toolbar command ids of the main window.
namespace cmd {
inline constexpr int kNew = 57600;
inline constexpr int kOpen = 57601;
inline constexpr int kSave = 32825;
inline constexpr int kSaveAs = 32826;
inline constexpr int kExit = 57665;
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
inline constexpr int kEditPicture = 32775;
inline constexpr int kEditText = 32776;
inline constexpr int kEditVideo = 32778;
inline constexpr int kEditAudio = 32779;
inline constexpr int kEditDoodle = 32780;
inline constexpr int kEditEffects = 32781;
inline constexpr int kEditOrdering = 32782;
inline constexpr int kEditCamera = 32783;
inline constexpr int kEditRecording = 32784;
inline constexpr int kEditButton = 32785;
inline constexpr int kEditMotionPath = 32786;
inline constexpr int kEditFlash = 32828;
inline constexpr int kEditPageTemplate = 32841;
inline constexpr int kGoCover = 32804;
inline constexpr int kMakeContents = 32806;
inline constexpr int kPreviousPage = 32810;
inline constexpr int kPageSelector = 32812;
inline constexpr int kNextPage = 32811;
inline constexpr int kGoBackCover = 32813;
inline constexpr int kAddPage = 32814;
inline constexpr int kRemovePage = 32815;
inline constexpr int kInsertPicture = 32833;
inline constexpr int kInsertFlash = 32834;
inline constexpr int kInsertVideo = 32835;
inline constexpr int kInsertAudio = 32837;
inline constexpr int kInsertPdf = 32850;
inline constexpr int kPreviewPage = 32793;
inline constexpr int kPreviewAll = 32796;
inline constexpr int kPublish = 32798;
inline constexpr int kExportWeb = 32799;
inline constexpr int kWebSite = 32800;
inline constexpr int kHelp = 32802;
inline constexpr int kAbout = 32803;
}  // namespace cmd

}  // namespace kovi
