// The project description ("koviInfo.xml"): how it is written to the resources folder, and the walk
// that finds every media file it refers to and stages a copy of each in the staging folder.
#pragma once

#include <string>
#include <string_view>

#include "Kovidesk/base/AppPaths.h"

namespace kovi {

// Writes the description byte for byte as "koviInfo.xml" in the resources folder, replacing an
// older file. A file that cannot be created is silently not written.
void WriteKoviInfo(const AppPaths& paths, std::string_view text);
// The same for "onLineKoviInfo.xml" (the description as of the last release).
void WriteOnLineKoviInfo(const AppPaths& paths, std::string_view text);

// Copies one file of the resources folder into the staging folder under the same library-relative
// path (backslashes separate folders), creating the folders it needs and replacing an older copy.
// True when the copy was attempted (a missing source simply leaves no copy); false when a folder
// could not be created, or when the path would leave the resources folder (absolute, a drive
// prefix or a ".." segment), in which case nothing is read or written.
bool StageResource(const AppPaths& paths, std::string_view relativePath);

// Walks the description (cover, pages, back cover in that order), stages every media file it
// refers to, and returns the text with every video element's name prefixed by "http://".
std::string CollectResources(const AppPaths& paths, std::string_view description);

}  // namespace kovi
