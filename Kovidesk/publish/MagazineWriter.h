// Writes the payload of a published magazine behind its stub: every file of the staging folder,
// then the directory and the trailer (see MagazineFormat.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Kovidesk/base/KoviProject.h"
#include "Kovidesk/publish/ReleaseResult.h"

namespace kovi {

// Copies exactly `size` bytes from one open file to another at their current positions, through
// a 128 KiB buffer, so a file of any size needs no more memory. False when either side fails or
// the source ends early.
bool CopyBytes(int fromFd, int toFd, uint64_t size);

// Copies a whole file to `to`, creating or replacing it. False on any failure.
bool CopyWholeFile(const std::string& from, const std::string& to);

// Appends every file below `folder` to the existing file `outputPath` in the order of a
// depth-first walk of the folder as the file system lists it, then the digest table of those
// files (MagazineDigests.h), then the directory and a trailer with a fresh identifier. The entries
// are recorded in the project's list (emptied first), the table's last; names are relative to
// project.m_strPayloadRoot. A payload whose sizes would not fit the
// format, or that holds a name longer than 255 bytes, is refused before anything is written.
// progress, when given, hears the payload's bytes written so far and their total after each file.
// Once cancelled answers true the appending stops with ReleaseError::Cancelled.
using PayloadProgress = std::function<void(uint64_t done, uint64_t total)>;
ReleaseResult AppendPayload(CKoviProject& project, const std::string& outputPath,
                            const std::string& folder, const PayloadProgress& progress = {},
                            const std::function<bool()>& cancelled = {});

// Appends one folder tree at outFd's current position (its end) and records its entries.
ReleaseResult AppendFolder(CKoviProject& project, int outFd, const std::string& folder);

}  // namespace kovi
