// Folder and file helpers of the project flows.
#pragma once

#include <string>

namespace kovi {

// Deletes a folder with everything in it; symbolic links inside are removed, never followed.
// True when the folder itself was removed.
bool DeleteFolder(const std::string& path);

// Copies a file over target so that the target is either the complete new copy or, on any
// failure, left exactly as it was. Symbolic links at the target are replaced, not written through.
bool CopyFileReplacing(const std::string& source, const std::string& target);

// Moves a file over target with the same guarantee: a rename when both are on one file system (the
// file takes the permissions the target had, or those of a new document), else a copy and the
// removal of the source. The source is gone afterwards unless the move failed.
bool MoveFileReplacing(const std::string& source, const std::string& target);

}  // namespace kovi
