// Every file location of the maker, derived from one base folder (the folder of the maker's own
// executable). The working directory is never used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovi {

class AppPaths {
public:
  // baseFolder must end in "/"; one is added when it does not.
  explicit AppPaths(std::string baseFolder);
  // The base folder of the running program.
  static AppPaths FromRunningExecutable();

  const std::string& BaseFolder() const { return m_base; }
  // Base folder + "SoftWareResources/FlashResources/".
  std::string ResourcesFolder() const;
  std::string EditingMovie() const;          // koviFlashMake.swf
  std::string TemplateEditorMovie() const;   // koviFlashTemplete.swf
  std::string TemplateWorkingCopy() const;   // pageTemplets/pageTemplet.swf
  std::string KoviInfoFile() const;          // koviInfo.xml
  std::string OnLineKoviInfoFile() const;    // onLineKoviInfo.xml
  std::string StagingFolder() const;         // MakeData (no trailing "/")
  std::string TempFolder() const;            // temp (no trailing "/")
  std::string PlayerMovie() const;           // KoviPlayer.swf
  std::string PagePlayerMovie() const;       // KoviPagePlayer.swf
  std::string CoverPlayerMovie() const;      // KoviCoverPlayer.swf
  std::string PlayerStub() const;            // Kovirun/Kovirun.exe
  std::string HelpFile() const;              // SoftWareResources/help/KoviHelp.chm
  std::string HelpGuide() const;             // SoftWareResources/help/index.html
  std::string MagazineFolder() const;        // Magazine/ (with trailing "/")
  std::string PreviewProgram() const;        // KoviPriview.exe

  // A library-relative path ("pictureLib\\a.jpg", backslashes) as a path in the resources folder.
  // Nothing when it would leave the resources folder: absolute, a drive prefix, a ".." segment,
  // or empty.
  std::optional<std::string> ResolveLibraryPath(std::string_view libraryRelative) const;

private:
  std::string m_base;
};

}  // namespace kovi
