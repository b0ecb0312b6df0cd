// Hands a published magazine to the online client: an "uploadkovi" command naming the magazine,
// its cover picture, category and introduction, sent to the running client's window or given
// to a newly started client on its command line. Without a client the author may upload through
// the web site instead.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "language/TextMarker.h"

namespace kovi {

class CKoviProject;
class IModalServices;

// Where the client is found.
inline constexpr const char* kClientKey = "Software\\Zentaro\\KoviUpdate\\Kovi";
inline constexpr const char* kClientFolderValue = "AppDir";
inline constexpr const char* kClientProgram = "Kovi.exe";
inline constexpr const char* kClientWindowTitle = "kovi - [zentaro]";
inline constexpr const char* kUploadCommand = "uploadkovi";
inline constexpr const char* kWebUploadQuestion = N_("未安装客户端，是否通过网页上传？");
// The web site: a setting of the maker's own key, with a default.
inline constexpr const char* kMakerKey = "Software\\Zentaro\\Kovidesk";
inline constexpr const char* kWebSiteValue = "WebSite";
inline constexpr const char* kDefaultWebSite = "https://www.zentaro.com";
inline constexpr const char* kUploadPagePath = "/user_personalmagazine.shtml";

// The five XML-special bytes as entities; everything else unchanged.
std::string EscapeXml(std::string_view text);
// "/" + text with every blank written "[CDATA!]": one argument that the client decodes.
std::string ClientCommandLine(std::string_view text);
// The upload page's address: the web site setting (or its default) + the page's path.
std::string UploadPageAddress();

class CClientHandOff {
 public:
  enum Kind { kUpload = 2 };

  CClientHandOff(CKoviProject& project, IModalServices& ui) : m_project(project), m_ui(ui) {}

  // Composes the command and delivers it: to the client window the project already knows, or
  // to one found or started now; offers the web page when no client is installed. The project's
  // client window and book id are reset afterwards.
  void HandOffToClient(const std::string& commandName);
  void HandOffToClient(Kind kind);

  // The command text for the current project.
  std::string ComposeCommand(const std::string& commandName) const;
  // True when the client runs (its window, if any, becomes the project's client window) or was
  // started now; false when it is not installed.
  bool FindOrLaunchClient(const std::string& text);
  // The first process whose program is named "kovi.exe" in any letter case, -1 when none runs.
  static pid_t FindClientProcess();
  // Starts the installed client with the command on its command line; false when it is not
  // installed.
  bool LaunchClient(const std::string& text);

 private:
  CKoviProject& m_project;
  IModalServices& m_ui;
};

}  // namespace kovi
