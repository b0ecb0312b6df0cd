#include "Kovirun/PayloadVerification.h"

#include <cstdio>

#include "Kovirun/PayloadIntegrity.h"
#include "Kovirun/PayloadTable.h"
#include "platform/ExecutablePath.h"

namespace kovi {

namespace {
constexpr const char* kAgain = "download the magazine again";
}

VerifyOutcome VerifyMagazine(const std::string& path, const std::string& caption) {
  CPayloadTable payload;
  payload.LoadPayloadTableFrom(path);
  CPayloadIntegrity integrity(payload);
  VerifyOutcome outcome;
  if (payload.Trailer() == CPayloadTable::TrailerState::Damaged) {
    outcome.exitCode = kVerifyDamaged;
    outcome.text = caption + ": damaged: the magazine's end is missing or overwritten (an incomplete "
                   "download?): " + kAgain + ".\n";
    return outcome;
  }
  if (payload.Trailer() == CPayloadTable::TrailerState::NoPayload) {
    outcome.text = caption + ": carries no magazine: nothing to check.\n";
    return outcome;
  }
  // Entries whose name or bytes lie outside the file: a damaged directory.
  std::string outside;
  if (payload.LeftOut() > 0)
    outside = "damaged: " + std::to_string(payload.LeftOut()) +
              " entries of the directory point outside the magazine\n";
  if (integrity.Table() == CPayloadIntegrity::TableState::Absent && !outside.empty()) {
    outcome.exitCode = kVerifyDamaged;
    outcome.text = outside + caption + ": damaged: " + kAgain + ".\n";
    return outcome;
  }
  if (integrity.Table() == CPayloadIntegrity::TableState::Absent) {
    outcome.text = caption + ": carries no digest table (published before magazines had one): its " +
                   std::to_string(payload.Entries().size()) + " files cannot be checked.\n";
    return outcome;
  }
  if (integrity.Table() == CPayloadIntegrity::TableState::Unreadable) {
    outcome.exitCode = kVerifyDamaged;
    outcome.text = caption + ": damaged: its digest table cannot be read: " + kAgain + ".\n";
    return outcome;
  }
  std::vector<PayloadFileCheck> checks = integrity.CheckAll();
  size_t damaged = 0;
  outcome.text = outside;
  for (const auto& check : checks) {
    if (check.verdict == FileVerdict::Whole) continue;
    ++damaged;
    outcome.text += "damaged: " + check.name + ": " + FileVerdictText(check.verdict) + "\n";
  }
  if (damaged == 0 && outside.empty()) {
    outcome.exitCode = kVerifyWhole;
    outcome.text = caption + ": all " + std::to_string(checks.size()) + " files are whole.\n";
  } else {
    outcome.exitCode = kVerifyDamaged;
    outcome.text += caption + ": " + std::to_string(damaged) + " of " +
                    std::to_string(checks.size()) + " files are damaged" +
                    (outside.empty() ? "" : ", and its directory too") + ": " + kAgain + ".\n";
  }
  return outcome;
}

int VerifyOwnPayload() {
  const std::string self = platform::ExecutableFile();
  VerifyOutcome outcome = VerifyMagazine(self, CaptionFromExecutablePath(self));
  std::fputs(outcome.text.c_str(), stdout);
  return outcome.exitCode;
}

}  // namespace kovi
