/*
 * Delivers one XML command about the current project to the online client, by one of three routes.
 * A window already stored in the project gets the command as a message; otherwise a running client
 * is looked up by process and then by window title; otherwise the installed client is started with
 * the command as its argument. If that fails too, the author is asked whether to open the upload
 * page. The project carries the window and book id between calls, and both are reset on the way
 * through.
 */
#include "Kovidesk/publish/ClientHandOff.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>

#include "Kovidesk/base/KoviProject.h"
#include "Kovidesk/base/ModalServices.h"
#include "Kovidesk/flash/HostMessages.h"
#include "platform/KeyValueStore.h"
#include "platform/Processes.h"
#include "platform/WindowRegistry.h"

namespace kovi {

std::string EscapeXml(std::string_view text) { return EscapeAttributeValue(text); }

std::string ClientCommandLine(std::string_view text) {
  // For example, "a b" becomes "/a[CDATA!]b".
  std::string out = "/";
  for (char c : text) {
    if (c == ' ')
      out += "[CDATA!]";
    else
      out += c;
  }
  return out;
}

std::string UploadPageAddress() {
  std::string site = platform::ReadSystemValue(kMakerKey, kWebSiteValue).value_or(kDefaultWebSite);
  // A setting that exists but is empty also falls back to the default. Trailing slashes go because
  // the page path brings its own.
  if (site.empty()) site = kDefaultWebSite;
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site + kUploadPagePath;
}

std::string CClientHandOff::ComposeCommand(const std::string& commandName) const {
  const CKoviProject& project = m_project;
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><command><name>";
  text += commandName;
  text += "</name><params><param name=\"bookid\" value=\"";
  text += std::to_string(project.m_nBookId);
  text += "\"/><param name=\"kovipath\" value=\"";
  text += EscapeXml(project.m_strPath);
  text += "\"/><param name=\"kovigiflocalpath\" value=\"";
  text += EscapeXml(project.m_strCoverPicturePath);
  text += "\"/><param name=\"sortid\" value=\"";
  text += project.m_strCategoryId;
  text += "\"/><param name=\"savetime\" value=\"";
  text += project.m_strSaveTime;
  text += "\"/><param name=\"introduce\" value=\"";
  text += EscapeXml(project.m_strIntroduction);
  text += "\"/></params></command>";
  return text;
}

void CClientHandOff::HandOffToClient(Kind kind) {
  if (kind == kUpload) HandOffToClient(kUploadCommand);
}

void CClientHandOff::HandOffToClient(const std::string& commandName) {
  CKoviProject& project = m_project;
  const std::string text = ComposeCommand(commandName);
  // The id must be cleared only after the text is composed, since the command carries it.
  if (project.m_nBookId != -1) project.m_nBookId = -1;

  if (project.m_hClientWindow == 0 && !FindOrLaunchClient(text)) {
    if (m_ui.AskYesNo(kWebUploadQuestion)) {
      // The address is one argument of its own: nothing in it can reach a shell.
      platform::LaunchDetached("xdg-open", {"xdg-open", UploadPageAddress()},
                               platform::SearchPath::Yes);
    }
  }
  // A client started just now leaves the window at 0: it already got the command on its command
  // line, so nothing is sent twice.
  if (project.m_hClientWindow != 0) {
    // Waits until the client has handled the command; a window that has gone loses it, as a
    // message to a closed window would be.
    platform::SendCopyData(project.m_hClientWindow, 0, text);
  }
  project.m_hClientWindow = 0;
}

bool CClientHandOff::FindOrLaunchClient(const std::string& text) {
  if (FindClientProcess() != -1) {
    m_project.m_hClientWindow = platform::FindWindowByTitle(kClientWindowTitle);
    return true;
  }
  return LaunchClient(text);
}

pid_t CClientHandOff::FindClientProcess() {
  for (const auto& process : platform::ListProcesses())
    if (strcasecmp(process.executableName.c_str(), "kovi.exe") == 0) return process.pid;
  return -1;
}

bool CClientHandOff::LaunchClient(const std::string& text) {
  auto folder = platform::ReadSystemValue(kClientKey, kClientFolderValue);
  if (!folder) return false;
  // Folder and program name are joined as they stand, so the setting has to end in its own
  // separator.
  std::string program = *folder + kClientProgram;
  struct stat info {};
  // A setting left behind without its program counts as not installed, which leads the caller to
  // the web question.
  if (stat(program.c_str(), &info) != 0) return false;
  platform::LaunchDetached(program, {program, ClientCommandLine(text)});
  return true;
}

}  // namespace kovi
