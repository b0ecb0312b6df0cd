/*
 * Turns an argument list into one batch command and carries it out, reporting through two streams
 * and an exit code. Parse picks a row of the Forms table by the first argument, and ReadForm
 * stores the values through that row's member pointers, so parsing, usage text and the messages
 * about misplaced options draw on one table. Run then switches on the action. Publish, PDF import
 * and web export work through WorkPrivately, which opens the project in a temporary tree and holds
 * its description text in memory, while Inspect goes straight to the named file. The PrivateWork
 * object has to live until the output is written, since the paths and the frame belong to it.
 */
#include "Kovidesk/app/BatchCommand.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>

#include "Kovidesk/base/Leftovers.h"
#include "Kovidesk/base/WorkingTree.h"
#include "Kovidesk/pdf/PdfImporter.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/publish/MagazineInspector.h"
#include "Kovidesk/publish/ReleaseFlow.h"
#include "Kovidesk/publish/WebExport.h"
#include "Kovidesk/publish/WebExportCache.h"
#include "Kovidesk/shell/CommandLine.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovidesk/shell/UnattendedServices.h"
#include "language/PrintableText.h"
#include "language/TextMarker.h"

namespace kovi {

namespace {

// Paths given on a command line are taken from the working directory, as in any shell tool.
std::string Absolute(const std::string& path) {
  // The error-code overload does not throw, and normalising is purely textual, so an output that
  // does not exist yet is fine and symbolic links are not resolved. In "/w", "out/../a.exe"
  // becomes "/w/a.exe".
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

// What a batch command works in: a private working tree of its own, removed at the end, so the
// installation's own working files (the description, "MakeData", "temp", the libraries) that
// belong to the maker's window are neither read nor changed.
struct PrivateWork {
  explicit PrivateWork(const AppPaths& paths, std::ostream& err)
      : working(paths.BaseFolder()), console(&err) {
    // The frame is built only on a tree that is ready; WorkPrivately takes an empty frame as the
    // sign of failure.
    if (working.IsReady()) frame.emplace(working.Paths(), console, console);
  }
  const AppPaths& Paths() const { return working.Paths(); }

  // Declaration order matters: the tree and the console are built before the frame that is given
  // them, and the frame is destroyed before either.
  CTemporaryWorkingTree working;
  CUnattendedServices console;
  std::optional<CMainFrameCore> frame;  // empty when no working tree could be made
  std::string description;              // the opened project's
};

// A private working tree, with the project opened in it when one is named; nullptr with the
// reason on err.
std::unique_ptr<PrivateWork> WorkPrivately(const AppPaths& paths, const std::string& project,
                                           std::ostream& err, const EntryReuse& reuse = {}) {
  // On the heap, so the tree, the console and the frame built on them keep their addresses when
  // the result is handed to the caller.
  auto work = std::make_unique<PrivateWork>(paths, err);
  if (!work->frame) {
    err << "Kovidesk: " << Tr(N_("无法建立临时工作文件夹")) << "\n";
    return nullptr;
  }
  // Without a project the tree is returned as it is and the description stays empty; a PDF import
  // without "--into" starts this way.
  if (project.empty()) return work;
  std::error_code ec;
  // A folder, a missing file and a path that cannot be queried all end here, before the project is
  // opened.
  if (!std::filesystem::is_regular_file(project, ec)) {
    err << "Kovidesk: "
        << Filled(Tr(N_("无法读取项目 {project}")), {{"{project}", Printable(project)}}) << "\n";
    return nullptr;
  }
  if (!work->frame->ProjectFlows().OpenProject(project, reuse)) {
    err << "Kovidesk: "
        << Filled(Tr(N_("{project} 无法作为杂志项目打开")), {{"{project}", Printable(project)}})
        << "\n";
    return nullptr;
  }
  // Read from the working tree, not from the project file, so this has to follow a successful
  // OpenProject. Binary mode keeps the bytes as they are.
  std::ifstream description(work->Paths().KoviInfoFile(), std::ios::binary);
  if (!description) {
    err << "Kovidesk: "
        << Filled(Tr(N_("项目 {project} 中没有描述文件（koviInfo.xml）")),
                  {{"{project}", Printable(project)}})
        << "\n";
    return nullptr;
  }
  work->description.assign(std::istreambuf_iterator<char>(description),
                           std::istreambuf_iterator<char>());
  return work;
}

// The first line of the file ("-": standard input), without its line end.
std::optional<std::string> ReadPasswordLine(const std::string& file) {
  std::string line;
  if (file == "-") {
    // An empty input gives no password, whereas a blank first line gives an empty one. A last line
    // without a line end is accepted.
    if (!std::getline(std::cin, line) && line.empty()) return std::nullopt;
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in || (!std::getline(in, line) && line.empty())) return std::nullopt;
  }
  // getline removes only the '\n', so a file with "\r\n" line ends would otherwise add a '\r' to
  // the password. Other trailing characters, spaces included, are kept as part of it.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Whether the folder that is to hold output exists; when not, says so on err.
bool OutputFolderExists(const std::string& output, std::ostream& err) {
  const std::filesystem::path folder = std::filesystem::path(output).parent_path();
  std::error_code ec;
  // For "/w/out/a.exe" the folder tested is "/w/out". A bare name has no folder part and passes,
  // since it lies in the working directory.
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return true;
  err << "Kovidesk: " << Filled(Tr(N_("文件夹 {folder} 不存在")), {{"{folder}", folder.string()}})
      << "\n";
  return false;
}

}  // namespace

const std::vector<CBatchCommand::Form>& CBatchCommand::Forms() {
  // Built once and never changed, which ReadForm relies on when it compares options by address. A
  // row's command needs a non-null value, because UsageText appends it without a test. The help
  // texts go through Tr when they are shown, not here.
  static const std::vector<Form> forms{
      {Action::Publish,
       {"--publish", "PROJECT.kvd", &CBatchCommand::m_strProject, true},
       {{"--output", "NAME", &CBatchCommand::m_strOutput, true},
        {"--icon", "FILE.ico", &CBatchCommand::m_strIcon, false}},
       N_("把项目发布为杂志 NAME.exe（带该图标）")},
      {Action::Inspect,
       {"--inspect", "FILE", &CBatchCommand::m_strFile, true},
       {},
       N_("检查已发布的杂志，列出其中的文件")},
      {Action::ImportPdf,
       {"--import-pdf", "FILE.pdf", &CBatchCommand::m_strFile, true},
       {{"--output", "PROJECT.kvd", &CBatchCommand::m_strOutput, true},
        {"--into", "EXISTING.kvd", &CBatchCommand::m_strInto, false},
        {"--pages", "A-B", &CBatchCommand::m_strPages, false},
        {"--password-file", "FILE", &CBatchCommand::m_strPasswordFile, false},
        {"--all-inner", nullptr, &CBatchCommand::m_strAllInner, false},
        {"--spreads", nullptr, &CBatchCommand::m_strSpreads, false}},
       N_("用 PDF 的页面生成项目（加在 EXISTING.kvd 的页面之后）")},
      {Action::ExportWeb,
       {"--export-web", "PROJECT.kvd", &CBatchCommand::m_strProject, true},
       {{"--output", "DIR", &CBatchCommand::m_strOutput, true}},
       N_("把项目导出为网站，放进 DIR（新的或空的文件夹）")},
  };
  return forms;
}

std::string CBatchCommand::UsageText() {
  std::string text = Tr(N_("用法：")) + "Kovidesk [PROJECT.kvd]\n";
  for (const Form& form : Forms()) {
    text += std::string("       Kovidesk ") + form.command.name + " " + form.command.value;
    for (const ValueOption& option : form.options) {
      // A switch has a null value and is shown by its name alone. So "--output NAME" appears bare
      // when required, and optional ones appear as "[--icon FILE.ico]" or "[--spreads]".
      std::string shown =
          option.value ? std::string(option.name) + " " + option.value : option.name;
      text += option.required ? " " + shown : " [" + shown + "]";
    }
    text += "\n";
  }
  text += "       Kovidesk --help | --version\n\n";
  text += Tr(N_("  （无选项）     打开制作器的窗口，命名了项目时打开该项目")) + "\n";
  for (const Form& form : Forms()) {
    std::string name = form.command.name;
    // Pads the name to 13 columns, matching the fixed "--help" and "--version" lines below:
    // "--publish" (9) gets 4 spaces, "--import-pdf" (12) gets 1. A longer name still gets one
    // space.
    text += "  " + name + std::string(name.size() < 13 ? 13 - name.size() : 1, ' ') +
            Tr(form.help) + "\n";
  }
  text += "  --help       " + Tr(N_("本说明")) + "\n";
  text += "  --version    " + Tr(N_("制作器的版本")) + "\n\n";
  text += Tr(N_("退出状态：0 完成，1 失败（原因写在标准错误输出上），2 用法错误。")) + "\n";
  return text;
}

// Starts from a fresh command, so values read before the fault are dropped. The Usage action makes
// Run print the problem and the usage text and return 2.
CBatchCommand CBatchCommand::Refuse(std::string problem) {
  CBatchCommand command;
  command.m_action = Action::Usage;
  command.m_strProblem = std::move(problem);
  return command;
}

namespace {

// A lone "-" is not an option; it can stand for standard input.
bool LooksLikeOption(const std::string& arg) { return arg.size() > 1 && arg.starts_with("-"); }

}  // namespace

CBatchCommand CBatchCommand::Parse(const std::vector<std::string>& args) {
  // The default command has Action::None, which leaves the line to the window.
  if (args.empty() || IsCommandLineMessage(args.front())) return {};
  // These two win wherever they stand, even where a value is expected: "--publish --help" shows
  // the help. If both are given, the first one counts.
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      CBatchCommand command;
      command.m_action = Action::Help;
      return command;
    }
    if (arg == "--version") {
      CBatchCommand command;
      command.m_action = Action::Version;
      return command;
    }
  }
  for (const Form& form : Forms()) {
    // A batch command is recognised in first place only; one found later is refused further down.
    if (args.front() != form.command.name) continue;
    CBatchCommand command;
    if (!command.ReadForm(form, args)) return Refuse(command.m_strProblem);
    // Set after ReadForm has succeeded, so a command with a batch action has its required options.
    command.m_action = form.action;
    return command;
  }
  // The window's line: at most one project, and no option.
  for (const std::string& arg : args) {
    if (!LooksLikeOption(arg)) continue;
    // Looks for the most helpful refusal before calling the option unknown: "a.kvd --publish" is
    // told that the command must come first, and "a.kvd --icon" is told which command it belongs
    // to. For "--output", which several rows share, the first row is named.
    for (const Form& form : Forms()) {
      if (arg == form.command.name)
        return Refuse(Filled(Tr(N_("{option} 必须放在最前面")), {{"{option}", arg}}));
      for (const ValueOption& option : form.options)
        if (arg == option.name)
          return Refuse(Filled(Tr(N_("{option} 只能与 {command} 一起用")),
                               {{"{option}", arg}, {"{command}", form.command.name}}));
    }
    return Refuse(Filled(Tr(N_("未知的选项 {option}")), {{"{option}", arg}}));
  }
  // No options are left at this point, so the second argument is a surplus project.
  if (args.size() > 1)
    return Refuse(
        Filled(Tr(N_("一次只能打开一个项目（{name} 是多出来的）")), {{"{name}", args[1]}}));
  return {};
}

// args[0] is the command and args[1] its value; options follow in any order from index 2. On
// failure m_strProblem holds the reason and some fields may already be filled, so Parse discards
// the object.
bool CBatchCommand::ReadForm(const Form& form, const std::vector<std::string>& args) {
  // An option's value is the next argument, unless that is missing or is an option itself.
  auto valueAt = [&](size_t i, const ValueOption& option) {
    // Tests for "--" and not with LooksLikeOption, so "-" and names such as "-a.pdf" pass as
    // values. A file whose name starts with "--" can be given as "./--name".
    if (i < args.size() && !args[i].starts_with("--")) {
      this->*option.field = args[i];
      return true;
    }
    m_strProblem = Filled(Tr(N_("{option} 需要一个值（{value}）")),
                          {{"{option}", option.name}, {"{value}", option.value}});
    return false;
  };
  if (!valueAt(1, form.command)) return false;
  std::vector<const ValueOption*> given;
  // Steps over an option and its value together. In "--import-pdf a.pdf --spreads --output b.kvd"
  // the switch at 2 steps back to 1, the loop moves on to 3, and "--output" takes its value from
  // 4.
  for (size_t i = 2; i < args.size(); i += 2) {
    auto known = std::find_if(form.options.begin(), form.options.end(),
                              [&](const ValueOption& option) { return args[i] == option.name; });
    if (known == form.options.end()) {
      m_strProblem = LooksLikeOption(args[i])
                         ? Filled(Tr(N_("{option} 不能与 {command} 一起用")),
                                  {{"{option}", args[i]}, {"{command}", form.command.name}})
                         : Filled(Tr(N_("多余的参数 {argument}")), {{"{argument}", args[i]}});
      return false;
    }
    // Compares addresses within the table row. A repeated option is refused, so neither value
    // silently wins.
    if (std::find(given.begin(), given.end(), &*known) != given.end()) {
      m_strProblem = Filled(Tr(N_("{option} 给了两次")), {{"{option}", args[i]}});
      return false;
    }
    given.push_back(&*known);
    if (!known->value) {
      this->*known->field = "1";
      --i;  // a switch takes no value
      continue;
    }
    if (!valueAt(i + 1, *known)) return false;
  }
  // Checked after the loop because the options may come in any order.
  for (const ValueOption& option : form.options) {
    if (option.required && std::find(given.begin(), given.end(), &option) == given.end()) {
      m_strProblem = Filled(
          Tr(N_("{command} 需要 {option} {value}")),
          {{"{command}", form.command.name}, {"{option}", option.name}, {"{value}", option.value}});
      return false;
    }
  }
  return true;
}

int CBatchCommand::Run(const AppPaths& paths, std::ostream& out, std::ostream& err) const {
  // Only the commands that write output clean up, and they do it before making their own tree.
  // Inspect, help and version remove nothing.
  if (m_action == Action::Publish || m_action == Action::ExportWeb ||
      m_action == Action::ImportPdf) {
    // What earlier commands killed half-way left: their private trees, and the parts beside
    // this command's output.
    RemoveLeftoverTrees(TemporaryFolder());
    RemoveLeftoverParts(std::filesystem::path(Absolute(m_strOutput)).parent_path().string());
  }
  switch (m_action) {
    case Action::Publish:
      return Publish(paths, out, err);
    case Action::Inspect:
      return Inspect(out, err);
    case Action::ImportPdf:
      return ImportPdf(paths, out, err);
    case Action::ExportWeb:
      return ExportWeb(paths, out, err);
    case Action::Help:
      out << UsageText();
      return 0;
    case Action::Version:
      out << "Kovidesk " << KOVI_VERSION << "\n";
      return 0;
    // None is treated as wrong use here; main hands that case to the window instead of calling
    // Run.
    case Action::Usage:
    case Action::None:
      break;
  }
  if (!m_strProblem.empty()) err << "Kovidesk: " << m_strProblem << "\n";
  err << UsageText();
  return 2;
}

int CBatchCommand::Publish(const AppPaths& paths, std::ostream& out, std::ostream& err) const {
  // Tested before the project is opened, so a mistyped folder is reported without that work.
  if (!OutputFolderExists(Absolute(m_strOutput), err)) return 1;
  std::unique_ptr<PrivateWork> work = WorkPrivately(paths, Absolute(m_strProject), err);
  if (!work) return 1;
  CMainFrameCore& frame = *work->frame;
  CKoviProject& record = frame.Project();
  record.m_strDescription = work->description;
  // The path built and later printed is the one WithExeExtension returns, which may differ from
  // the argument.
  record.m_strPath = WithExeExtension(Absolute(m_strOutput));
  // No icon stays an empty string and is not resolved as a path.
  record.m_strIconPath = m_strIcon.empty() ? std::string() : Absolute(m_strIcon);
  if (!frame.Release().BuildRelease(record)) return 1;
  out << Printable(record.m_strPath) << "\n";
  return 0;
}

int CBatchCommand::ImportPdf(const AppPaths& paths, std::ostream& out, std::ostream& err) const {
  PdfImportOptions options;
  // Without "--pages" the range keeps the defaults of PdfImportOptions. The range's form is
  // checked here, not in Parse, yet a bad one still counts as wrong use and returns 2.
  if (!m_strPages.empty()) {
    auto range = ParsePageRange(m_strPages);
    if (!range) {
      err << "Kovidesk: "
          << Filled(Tr(N_("--pages 需要 2-5 这样的页码范围（而不是 {pages}）")),
                    {{"{pages}", m_strPages}})
          << "\n"
          << UsageText();
      return 2;
    }
    options.firstPage = range->first;
    options.lastPage = range->second;
  }
  // The switches are stored as strings, so any non-empty field means the switch was given.
  options.allInner = !m_strAllInner.empty();
  options.spreads = !m_strSpreads.empty();
  if (!m_strPasswordFile.empty()) {
    // Read from a file (or standard input, "-"), never from the command line, where every user
    // of the machine could read it in the process list.
    std::optional<std::string> password = ReadPasswordLine(m_strPasswordFile);
    if (!password) {
      err << "Kovidesk: "
          << Filled(Tr(N_("无法从 {file} 读取密码")), {{"{file}", m_strPasswordFile}}) << "\n";
      return 1;
    }
    options.password = *password;
  }
  const std::string pdf = Absolute(m_strFile);
  const std::string output = Absolute(m_strOutput);
  if (!OutputFolderExists(output, err)) return 1;

  std::unique_ptr<PrivateWork> work =
      WorkPrivately(paths, m_strInto.empty() ? "" : Absolute(m_strInto), err);
  if (!work) return 1;
  if (!m_strInto.empty()) {
    // Appended after the project's last inner page.
    options.placement = PdfPlacement::AfterPage;
    options.afterPage = "backCover";
  }
  const std::string written = work->Paths().KoviInfoFile();
  // The qualifier is needed: inside this member the plain name ImportPdf would find the member
  // itself. The new description goes to the private tree, so an "--into" project is not touched by
  // this step.
  PdfImportResult imported = kovi::ImportPdf(
      pdf, options, work->description, work->Paths().ResourcesFolder(), written, work->console);
  std::string().swap(work->description);  // its room too: the new one is read back below
  if (imported.status != PdfImportStatus::Done) {
    err << "Kovidesk: " << imported.message << "\n";
    if (imported.openError == PdfOpenError::NeedsPassword)
      err << "Kovidesk: "
          << Tr(N_("请用 --password-file FILE 给出密码（FILE 为 - 时从标准输入读取）")) << "\n";
    return 1;
  }
  // Notices do not change the exit code.
  for (const std::string& notice : imported.notices) err << "Kovidesk: " << notice << "\n";
  std::string description;
  {
    // The inner block closes the file before the archive is written.
    std::ifstream in(written, std::ios::binary);
    description.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Catches a file that could not be opened, which sets the fail bit without the end-of-file
    // bit. The iterators read the buffer directly and do not set the stream's flags themselves.
    if (!in && !in.eof()) {
      err << "Kovidesk: "
          << Filled(Tr(N_("无法把项目写入 {file}")), {{"{file}", Printable(output)}}) << "\n";
      return 1;
    }
  }
  SaveOutcome saved = CProjectFlows::WriteProjectArchive(work->Paths(), std::move(description),
                                                         output, work->console);
  // A full disk has its own message with the path appended; other failures name the output and,
  // when a cause is known, add it on a second line.
  if (saved.result != WorkResult::Done) {
    err << "Kovidesk: "
        << (saved.diskFull
                ? Tr(kSaveDiskFullMessage) + Printable(output)
                : Filled(Tr(N_("无法把项目写入 {file}")), {{"{file}", Printable(output)}}))
        << "\n";
    if (!saved.diskFull && !saved.problem.empty())
      err << "Kovidesk: " << Printable(saved.problem) << "\n";
    return 1;
  }
  // The finished path is written to out and the messages to err, so a script can read the result
  // on its own.
  out << Printable(output) << "\n";
  return 0;
}

int CBatchCommand::Inspect(std::ostream& out, std::ostream& err) const {
  MagazineReport report = InspectMagazine(m_strFile);
  if (!report.valid) {
    err << "Kovidesk: "
        << Filled(Tr(N_("{file} 不是有效的已发布杂志：{problem}")),
                  {{"{file}", Printable(m_strFile)}, {"{problem}", Printable(report.problem)}})
        << "\n";
    return 1;
  }
  out << FormatMagazineReport(report);
  // A damaged magazine still gets its report on out, but the command returns 1; an invalid one
  // above gets no report at all.
  if (report.Damaged()) {
    err << "Kovidesk: "
        << Filled(Tr(N_("{file} 已损坏：请重新下载或重新发布")), {{"{file}", Printable(m_strFile)}})
        << "\n";
    return 1;
  }
  return 0;
}

int CBatchCommand::ExportWeb(const AppPaths& paths, std::ostream& out, std::ostream& err) const {
  const std::string output = Absolute(m_strOutput);
  const std::string project = Absolute(m_strProject);
  // The same project exported again takes what the last export made of its unchanged files.
  std::optional<CWebExportCache> cache;
  // Without a per-user cache folder the export runs uncached. The cache has to exist before
  // WorkPrivately, because opening the project already uses its Reuse().
  if (const std::string folder = AppPaths::PerUserCacheFolder(); !folder.empty())
    cache.emplace(folder + "web-export", project);
  std::unique_ptr<PrivateWork> work =
      WorkPrivately(paths, project, err, cache ? cache->Reuse() : EntryReuse());
  if (!work) return 1;
  WebExportOptions options;
  options.linkFiles = true;  // the private working tree is thrown away: its files may be shared
  options.cache = cache ? &*cache : nullptr;
  const WebExportResult result = ExportWebSite(work->Paths(), work->description, output, options);
  // Runs after a successful export and while the private tree still exists, since it is given that
  // tree's resources folder.
  if (result.Ok() && cache) cache->Keep(work->Paths().ResourcesFolder(), output);
  // Both lists are reported whether or not the export succeeded, and neither alters the exit code.
  for (const std::string& missing : result.missing)
    err << "Kovidesk: "
        << Filled(Tr(N_("缺少文件，页面上显示占位图：{file}")), {{"{file}", Printable(missing)}})
        << "\n";
  for (const std::string& video : result.notRemuxed)
    err << "Kovidesk: "
        << Filled(Tr(N_("没有转成 MP4（只能在能放 FLV 的地方播放）：{file}")),
                  {{"{file}", Printable(video)}})
        << "\n";
  if (!result.Ok()) {
    // The cases only choose a text; it is translated once below, where {detail} is filled in. A
    // new case needs that marker too, or the detail is lost.
    const char* message = nullptr;
    switch (result.error) {
      case WebExportError::OutputNotEmpty:
        message = N_("输出位置必须是新的或空的文件夹：{detail}");
        break;
      case WebExportError::OutputReadOnly:
        message = N_("输出文件夹无法写入：{detail}");
        break;
      case WebExportError::PlayerMissing:
        message = N_("网页播放器没有安装：{detail}");
        break;
      case WebExportError::NotStaged:
        message = N_("网站没有写出：{detail}");
        break;
      case WebExportError::NameHasControls:
        message = N_("文件名中有控制字符，无法导出（请在素材库中给这个文件改名）：{detail}");
        break;
      default:
        // The default covers a full disk as well as the errors that have no case of their own.
        message = result.DiskFull()
                      ? N_("磁盘已满，无法写出网站（写了一半的文件夹已删除）：{detail}")
                      : N_("无法写出网站：{detail}");
        break;
    }
    err << "Kovidesk: " << Filled(Tr(message), {{"{detail}", Printable(result.detail)}}) << "\n";
    return 1;
  }
  out << Printable(output) << "\n";
  return 0;
}

}  // namespace kovi
