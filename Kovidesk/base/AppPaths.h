// Every file location of the maker. Two trees hold them:
// - the installed tree, below the base folder (the folder of the maker's own executable): the
//   programs, the movies, the page templates, the player stub and the help. The maker only reads
//   it.
// - the working tree, below the working folder: the description files, "MakeData", "temp", the
//   media libraries, the page template's working copy and the "Magazine" folder. Everything the
//   maker writes goes there.
// Both trees have the same layout ("SoftWareResources/FlashResources/" below their folder). By
// default they are one and the same folder. When the installation cannot be written, or is an
// installed copy (marked "SoftWareResources/installed"), the working folder is a per-user folder
// under $XDG_DATA_HOME; batch commands work in a private temporary folder of their own. The
// working directory is never used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovi {

class AppPaths {
 public:
  // One tree: the installation at baseFolder is its own working tree. Folders must end in "/";
  // one is added when they do not.
  explicit AppPaths(std::string baseFolder);
  // The installation at baseFolder, working in the tree below workingFolder.
  AppPaths(std::string baseFolder, std::string workingFolder);

  // The maker's locations for the installation at baseFolder: its own tree when the installation's
  // resources folder can be written by this process and is no installed copy, the per-user
  // working folder otherwise.
  static AppPaths ForInstallation(const std::string& baseFolder);
  // ForInstallation of the running program's own folder.
  static AppPaths FromRunningExecutable();
  // The per-user working folder: $XDG_DATA_HOME (or ~/.local/share) + "/Kovidesk/"; empty when
  // the user has no home folder.
  static std::string PerUserWorkingFolder();
  // What the maker keeps only to go faster, and may lose: $XDG_CACHE_HOME (or ~/.cache) +
  // "/Kovidesk/"; empty when the user has no home folder.
  static std::string PerUserCacheFolder();

  const std::string& BaseFolder() const { return m_base; }
  const std::string& WorkingFolder() const { return m_working; }
  // True when the working tree is the installation's own tree.
  bool SharesInstalledTree() const { return m_working == m_base; }

  // Base folder + "SoftWareResources/FlashResources/".
  std::string InstalledResourcesFolder() const;
  // Working folder + "SoftWareResources/FlashResources/": the libraries and the maker's own files.
  std::string ResourcesFolder() const;

  // In the installed tree.
  std::string EditingMovie() const;         // koviFlashMake.swf
  std::string TemplateEditorMovie() const;  // koviFlashTemplete.swf
  std::string PlayerMovie() const;          // KoviPlayer.swf
  std::string PagePlayerMovie() const;      // KoviPagePlayer.swf
  std::string CoverPlayerMovie() const;     // KoviCoverPlayer.swf
  std::string PlayerStub() const;           // Kovirun/Kovirun.exe
  std::string HelpFile() const;             // SoftWareResources/help/KoviHelp.chm
  std::string HelpGuide() const;            // SoftWareResources/help/index.html
  // The guide translated into language ("en"): SoftWareResources/help/<language>/index.html.
  std::string HelpGuideIn(const std::string& language) const;
  std::string PreviewProgram() const;  // KoviPriview.exe

  // In the working tree.
  std::string TemplateWorkingCopy() const;  // pageTemplets/pageTemplet.swf
  std::string KoviInfoFile() const;         // koviInfo.xml
  std::string OnLineKoviInfoFile() const;   // onLineKoviInfo.xml
  std::string StagingFolder() const;        // MakeData (no trailing "/")
  std::string TempFolder() const;           // temp (no trailing "/")
  std::string MagazineFolder() const;       // Magazine/ (with trailing "/")

  // The media libraries and the maker's own files, which live in the working tree only.
  static bool IsWorkingLocation(std::string_view relative);

  // Where to read a path relative to the resources folder ("pictureLib\\a.jpg" with backslashes,
  // or "pictureLib/a.jpg" as a web address has it): the working tree's file when it is there;
  // otherwise, unless the path is a working location, the installed tree's file when that is
  // there; otherwise the working tree's path (which does not exist). Nothing when the path would
  // leave the resources folder: absolute, a drive prefix, a ".." segment, or empty. Writers use
  // ResourcesFolder() directly.
  std::optional<std::string> ResolveLibraryPath(std::string_view relative) const;

 private:
  std::string m_base;
  std::string m_working;
};

}  // namespace kovi
