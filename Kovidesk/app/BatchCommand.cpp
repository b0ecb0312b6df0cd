#include "Kovidesk/app/BatchCommand.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "Kovidesk/base/WorkingTree.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/publish/MagazineInspector.h"
#include "Kovidesk/publish/ReleaseFlow.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovidesk/shell/UnattendedServices.h"

namespace kovi {

namespace {

// Paths given on a command line are taken from the working directory, as in any shell tool.
std::string Absolute(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

}  // namespace

const char* CBatchCommand::UsageText() {
  return "usage: Kovidesk --publish PROJECT.kvd --output NAME [--icon FILE.ico]\n"
         "       Kovidesk --inspect FILE\n";
}

CBatchCommand CBatchCommand::Parse(const std::vector<std::string>& args) {
  CBatchCommand command;
  if (args.empty() || (args[0] != "--publish" && args[0] != "--inspect")) return command;
  command.m_action = Action::Usage;
  if (args[0] == "--inspect") {
    if (args.size() != 2) return command;
    command.m_strFile = args[1];
    command.m_action = Action::Inspect;
    return command;
  }
  if (args.size() < 2) return command;
  command.m_strProject = args[1];
  for (size_t i = 2; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return command;
    if (args[i] == "--output" && command.m_strOutput.empty()) command.m_strOutput = args[i + 1];
    else if (args[i] == "--icon" && command.m_strIcon.empty()) command.m_strIcon = args[i + 1];
    else return command;
  }
  if (command.m_strOutput.empty()) return command;
  command.m_action = Action::Publish;
  return command;
}

int CBatchCommand::Run(const AppPaths& paths, std::ostream& out, std::ostream& err) const {
  switch (m_action) {
    case Action::Publish: return Publish(paths, out, err);
    case Action::Inspect: return Inspect(out, err);
    case Action::Usage:
    case Action::None: err << UsageText(); return 2;
  }
  return 2;
}

int CBatchCommand::Publish(const AppPaths& paths, std::ostream& out, std::ostream& err) const {
  const std::string project = Absolute(m_strProject);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(project, ec)) {
    err << "Kovidesk: cannot read the project " << project << "\n";
    return 1;
  }
  // The installation's own working files (the description, "MakeData", "temp", the libraries)
  // belong to the maker's window: this command neither reads nor changes them.
  CTemporaryWorkingTree working(paths.BaseFolder());
  if (!working.IsReady()) {
    err << "Kovidesk: no temporary working folder could be made\n";
    return 1;
  }
  CUnattendedServices console(&err);
  CMainFrameCore frame(working.Paths(), console, console);
  if (!frame.ProjectFlows().OpenProject(project)) {
    err << "Kovidesk: " << project << " could not be opened as a magazine project\n";
    return 1;
  }
  std::ifstream description(working.Paths().KoviInfoFile(), std::ios::binary);
  if (!description) {
    err << "Kovidesk: the project " << project << " holds no description (koviInfo.xml)\n";
    return 1;
  }
  CKoviProject& record = frame.Project();
  record.m_strDescription.assign(std::istreambuf_iterator<char>(description), std::istreambuf_iterator<char>());
  record.m_strPath = WithExeExtension(Absolute(m_strOutput));
  record.m_strIconPath = m_strIcon.empty() ? std::string() : Absolute(m_strIcon);
  if (!frame.Release().BuildRelease(record)) return 1;
  out << record.m_strPath << "\n";
  return 0;
}

int CBatchCommand::Inspect(std::ostream& out, std::ostream& err) const {
  MagazineReport report = InspectMagazine(m_strFile);
  if (!report.valid) {
    err << "Kovidesk: " << m_strFile << " is not a valid published magazine: " << report.problem << "\n";
    return 1;
  }
  out << FormatMagazineReport(report);
  if (report.Damaged()) {
    err << "Kovidesk: " << m_strFile << " is damaged: download or publish it again\n";
    return 1;
  }
  return 0;
}

}  // namespace kovi
