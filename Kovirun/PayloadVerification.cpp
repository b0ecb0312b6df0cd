/*
 * Loads a magazine's table, compares its files with the digests and turns the result into an exit
 * code and translated text. The checks run from the outside in: the trailer, then the directory,
 * then the digest table, and only then the files, as each step relies on the one before. A failure
 * in an early step returns at once with its own message. Entries left out of the directory do not
 * stop the file check when the digest table can be read; they are reported ahead of its results.
 */
#include "Kovirun/PayloadVerification.h"

#include <cstdio>

#include "Kovirun/PayloadIntegrity.h"
#include "Kovirun/PayloadTable.h"
#include "language/PrintableText.h"
#include "language/TextMarker.h"
#include "platform/ExecutablePath.h"

namespace kovi {

namespace {
// A line that begins with a file's or the magazine's name.
std::string Line(const std::string& name, const char* text,
                 std::initializer_list<std::pair<std::string_view, std::string_view>> places = {}) {
  // The text is translated first and its places filled afterwards, so a translation may put
  // {count} or {file} wherever its grammar needs them.
  return Printable(name) + Tr(N_("：")) + Filled(Tr(text), places) + "\n";
}
}  // namespace

VerifyOutcome VerifyMagazine(const std::string& path, const std::string& caption) {
  CPayloadTable payload;
  payload.LoadPayloadTableFrom(path);
  CPayloadIntegrity integrity(payload);
  VerifyOutcome outcome;
  if (payload.Trailer() == CPayloadTable::TrailerState::Unreadable) {
    outcome.exitCode = kVerifyDamaged;
    // An empty path means the system did not give the executable's location, so the message says
    // that in place of a file name.
    outcome.text = Line(caption, N_("无法读取这个程序自己的文件（{file}），无法检查。"),
                        {{"{file}", path.empty() ? Tr(N_("系统没有说出它的位置，也许没有 /proc"))
                                                 : Printable(path)}});
    return outcome;
  }
  if (payload.Trailer() == CPayloadTable::TrailerState::Damaged) {
    outcome.exitCode = kVerifyDamaged;
    outcome.text =
        Line(caption, N_("已损坏：杂志的结尾缺失或被覆盖（没有下载完？）：请重新下载杂志。"));
    return outcome;
  }
  // The exit code keeps its default, kVerifyUnchecked: a bare player is not damaged, it has
  // nothing to compare.
  if (payload.Trailer() == CPayloadTable::TrailerState::NoPayload) {
    outcome.text = Line(caption, N_("没有带杂志：没有可检查的内容。"));
    return outcome;
  }
  // Entries whose name or bytes lie outside the file: a damaged directory.
  std::string outside;
  if (payload.LeftOut() > 0)
    outside = Filled(Tr(N_("已损坏：目录中有 {count} 项指向杂志之外")),
                     {{"{count}", std::to_string(payload.LeftOut())}}) +
              "\n";
  // Must come before the plain Absent case: with entries left out, a missing digest table cannot
  // be put down to an older magazine, so the result is 1 and not 2.
  if (integrity.Table() == CPayloadIntegrity::TableState::Absent && !outside.empty()) {
    outcome.exitCode = kVerifyDamaged;
    outcome.text = outside + Line(caption, N_("已损坏：请重新下载杂志。"));
    return outcome;
  }
  if (integrity.Table() == CPayloadIntegrity::TableState::Absent) {
    outcome.text =
        Line(caption, N_("没有摘要表（在杂志带摘要表之前发布）：它的 {count} 个文件无法检查。"),
             {{"{count}", std::to_string(payload.Entries().size())}});
    return outcome;
  }
  if (integrity.Table() == CPayloadIntegrity::TableState::Unreadable) {
    outcome.exitCode = kVerifyDamaged;
    outcome.text = Line(caption, N_("已损坏：无法读取它的摘要表：请重新下载杂志。"));
    return outcome;
  }
  // Left-out entries are not in the table, so they are counted in neither number of the final
  // line.
  std::vector<PayloadFileCheck> checks = integrity.CheckAll();
  size_t damaged = 0;
  outcome.text = outside;
  for (const auto& check : checks) {
    if (check.verdict == FileVerdict::Whole) continue;
    ++damaged;
    outcome.text +=
        Filled(Tr(N_("已损坏：{file}：{verdict}")),
               {{"{file}", Printable(check.name)}, {"{verdict}", FileVerdictText(check.verdict)}}) +
        "\n";
  }
  // Both conditions are needed: with 10 files whole and 1 entry left out, damaged is 0 but the
  // exit code is still 1.
  if (damaged == 0 && outside.empty()) {
    outcome.exitCode = kVerifyWhole;
    outcome.text = Line(caption, N_("全部 {count} 个文件完好。"),
                        {{"{count}", std::to_string(checks.size())}});
  } else {
    outcome.exitCode = kVerifyDamaged;
    outcome.text +=
        Line(caption,
             outside.empty()
                 ? N_("{count} 个文件中有 {damaged} 个已损坏：请重新下载杂志。")
                 : N_("{count} 个文件中有 {damaged} 个已损坏，目录也已损坏：请重新下载杂志。"),
             {{"{count}", std::to_string(checks.size())}, {"{damaged}", std::to_string(damaged)}});
  }
  return outcome;
}

// Without a path there is no file name to take a caption from, so the program's own name stands
// in.
int VerifyOwnPayload() {
  const std::string self = platform::ExecutableFile();
  VerifyOutcome outcome =
      VerifyMagazine(self, self.empty() ? "Kovirun" : CaptionFromExecutablePath(self));
  std::fputs(outcome.text.c_str(), stdout);
  std::fflush(stdout);  // written before anything at exit can fail
  return outcome.exitCode;
}

}  // namespace kovi
