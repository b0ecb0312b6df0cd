// "--verify": every file of a published magazine checked against its digest table, for a terminal.
#pragma once

#include <string>

namespace kovi {

// The exit codes of "--verify".
inline constexpr int kVerifyWhole = 0;    // every file is the one published
inline constexpr int kVerifyDamaged = 1;  // a file is damaged or missing, or the magazine's end is
inline constexpr int kVerifyUnchecked = 2;  // nothing to check against: no digest table, no payload

struct VerifyOutcome {
  int exitCode = kVerifyUnchecked;
  std::string text;  // one line for each damaged file, then the verdict
};

// Checks the magazine at path; caption names it in the text.
VerifyOutcome VerifyMagazine(const std::string& path, const std::string& caption);
// The same for the running executable, printed on standard output; the exit code.
int VerifyOwnPayload();

}  // namespace kovi
