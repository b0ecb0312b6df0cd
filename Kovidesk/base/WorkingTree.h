// Laying out a working tree apart from the installation: the per-user folder at first start, and
// the private temporary tree of a batch command.
#pragma once

#include <string>

#include "Kovidesk/base/AppPaths.h"

namespace kovi {

// Makes the working tree's folders (resources folder, libraries, "temp", "pageTemplets",
// "Magazine") where they are missing. When the resources folder did not exist yet and
// seedLibraries is set, the media libraries are filled with the installation's files. Nothing is
// done when the working tree is the installation's own. False when a folder cannot be made.
bool LayOutWorkingTree(const AppPaths& paths, bool seedLibraries);

// The locations of the maker started from its own executable (AppPaths::FromRunningExecutable),
// with its working tree laid out and, at its first start, seeded from the installation. The
// maker's window calls this once at start.
AppPaths MakerLocationsAtStart();

// A private working tree in a new temporary folder, laid out when made (libraries empty) and
// removed with everything in it when this object ends. Batch commands work in one, so they never
// read or change the installation's working files, and several can run side by side.
class CTemporaryWorkingTree {
 public:
  explicit CTemporaryWorkingTree(const std::string& baseFolder);
  ~CTemporaryWorkingTree();
  CTemporaryWorkingTree(const CTemporaryWorkingTree&) = delete;
  CTemporaryWorkingTree& operator=(const CTemporaryWorkingTree&) = delete;

  // False when the temporary folder could not be made or laid out.
  bool IsReady() const { return m_ready; }
  const AppPaths& Paths() const { return m_paths; }

 private:
  AppPaths m_paths;
  bool m_ready = false;
};

}  // namespace kovi
