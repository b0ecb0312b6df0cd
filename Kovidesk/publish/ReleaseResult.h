// What went wrong in a release, and the author's message for it.
#pragma once

#include <cerrno>
#include <string>

namespace kovi {

enum class ReleaseError {
  None,
  StubMissing,      // the player program is not where the maker expects it
  StubMalformed,    // the player program has no readable resource section
  IconUnreadable,   // the chosen icon file cannot be read or is not an icon file
  TooLarge,         // sizes or offsets would not fit the format's signed 32-bit fields
  NameTooLong,      // a file name longer than the directory's 255 bytes
  NameHasControls,  // a file name with control characters, which a terminal listing it would obey
  WriteFailed,      // the output could not be written
  NotStaged,        // the description was not read whole, or files it names could not be staged
  TargetBusy,       // another release is writing the same file right now
  Cancelled,        // the author gave the release up
};

struct ReleaseResult {
  ReleaseError error = ReleaseError::None;
  std::string detail;   // the path or name concerned
  int systemError = 0;  // what the system said when writing failed (errno)

  bool Ok() const { return error == ReleaseError::None; }
  static ReleaseResult Success() { return {}; }
  // A write failure keeps errno as it stands: the failed call's.
  static ReleaseResult Failure(ReleaseError error, std::string detail = {}) {
    return {error, std::move(detail), error == ReleaseError::WriteFailed ? errno : 0};
  }
};

// The message shown to the author; empty for success.
std::string ReleaseErrorMessage(const ReleaseResult& result);

}  // namespace kovi
