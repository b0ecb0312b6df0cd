// The maker's command line. The batch commands, for scripts, need no display:
//   Kovidesk --publish PROJECT.kvd --output NAME [--icon FILE.ico]
//   Kovidesk --inspect FILE
//   Kovidesk --import-pdf FILE.pdf --output PROJECT.kvd [--into EXISTING.kvd] [--pages A-B] ...
//   Kovidesk --export-web PROJECT.kvd --output DIR
// "--help" and "--version" answer and end; anything else (nothing, a project to open, a command
// message starting with "/") is the window's. A new batch command is one row of Forms() and a
// member that runs it.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "Kovidesk/base/AppPaths.h"

namespace kovi {

class CBatchCommand {
 public:
  enum class Action { None, Publish, Inspect, ImportPdf, ExportWeb, Help, Version, Usage };

  // Reads the arguments after the program name. Action::None: not a batch command line (the
  // maker's window handles it); Action::Usage: the line is used wrongly, Problem() says how.
  static CBatchCommand Parse(const std::vector<std::string>& args);

  Action GetAction() const { return m_action; }
  const std::string& Problem() const { return m_strProblem; }
  // Runs the command; the process exit code (0 done, 1 failed, 2 wrong use). out/err receive the
  // report and the messages.
  int Run(const AppPaths& paths, std::ostream& out, std::ostream& err) const;

  static std::string UsageText();

 private:
  // An option with a value: where the value goes, and whether the command needs it. An option
  // without a value (value null) is a switch: its field becomes "1" when it is given.
  struct ValueOption {
    const char* name;
    const char* value;
    std::string CBatchCommand::*field;
    bool required;
  };
  // A batch command: the option that names it with its own value, the options that may follow,
  // and one line of help.
  struct Form {
    Action action;
    ValueOption command;
    std::vector<ValueOption> options;
    const char* help;
  };
  static const std::vector<Form>& Forms();
  static CBatchCommand Refuse(std::string problem);
  bool ReadForm(const Form& form, const std::vector<std::string>& args);

  int Publish(const AppPaths& paths, std::ostream& out, std::ostream& err) const;
  int Inspect(std::ostream& out, std::ostream& err) const;
  int ImportPdf(const AppPaths& paths, std::ostream& out, std::ostream& err) const;
  int ExportWeb(const AppPaths& paths, std::ostream& out, std::ostream& err) const;

  Action m_action = Action::None;
  std::string m_strProject;
  std::string m_strOutput;
  std::string m_strIcon;
  std::string m_strFile;
  std::string m_strInto;
  std::string m_strPages;
  std::string m_strPasswordFile;
  std::string m_strAllInner;
  std::string m_strSpreads;
  std::string m_strProblem;
};

}  // namespace kovi
