// The maker's command line for scripts, which needs no display:
//   Kovidesk --publish PROJECT.kvd --output NAME [--icon FILE.ico]
//   Kovidesk --inspect FILE
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "Kovidesk/base/AppPaths.h"

namespace kovi {

class CBatchCommand {
public:
  enum class Action { None, Publish, Inspect, Usage };

  // Reads the arguments after the program name. Action::None: not a batch command line (the
  // maker's window would handle it); Action::Usage: a batch option used wrongly.
  static CBatchCommand Parse(const std::vector<std::string>& args);

  Action GetAction() const { return m_action; }
  // Runs the command; the process exit code. out/err receive the report and the messages.
  int Run(const AppPaths& paths, std::ostream& out, std::ostream& err) const;

  static const char* UsageText();

private:
  int Publish(const AppPaths& paths, std::ostream& out, std::ostream& err) const;
  int Inspect(std::ostream& out, std::ostream& err) const;

  Action m_action = Action::None;
  std::string m_strProject;
  std::string m_strOutput;
  std::string m_strIcon;
  std::string m_strFile;
  std::string m_strProblem;
};

}  // namespace kovi
