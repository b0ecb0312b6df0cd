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

}  // namespace kovi
