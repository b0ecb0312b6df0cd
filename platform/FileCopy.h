// Whole-file copies done by the kernel where it can: a hard link where a second name for the same
// bytes is enough, a reflink or copy_file_range where a separate file is needed, and a plain
// read/write loop where neither is possible.
#pragma once

#include <cstdint>
#include <string>

namespace kovi::platform {

// Copies `size` bytes from one open file to another at their current positions: copy_file_range
// first (the bytes never pass through this process), read/write when the kernel refuses it (other
// file systems, special files). False when either side fails or the source ends early.
bool CopyFileBytes(int fromFd, int toFd, uint64_t size);

// How a file came to be at its target.
enum class Placed { Failed, Linked, Cloned, Copied };

// Puts the file `source` (a symbolic link is followed) at `target` under a temporary name in the
// target's folder, renamed over the target when complete: a hard link when both are on one file
// system, else a reflink, else a copy. The target becomes a new directory entry in every case, so
// an older file or link at the target is replaced and never written through.
//
// A linked target shares its bytes with the source: it is only for files that are read and then
// unlinked, never opened for writing. Failed leaves the target as it was.
Placed LinkOrCopyReplacing(const std::string& source, const std::string& target);

// Copies the whole open file `fromFd` (`size` bytes, read from offset 0) into the new, empty file
// open at `toFd`: a reflink when the file system shares extents between files (the copy is still a
// file of its own: writing to either never changes the other), else CopyFileBytes. Cloned or
// Copied, or Failed on any failure.
Placed CloneOrCopyInto(int fromFd, int toFd, uint64_t size);

}  // namespace kovi::platform
