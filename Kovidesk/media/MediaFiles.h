// Small file-name and copy helpers shared by import and the conversion jobs.
#pragma once

#include <string>
#include <string_view>

namespace kovi::media {

// The text after the last "/" (the whole path when there is none).
std::string FileNameOf(std::string_view path);
// The file name cut before its last '.'; the whole name when it has no '.'.
std::string StemOf(std::string_view path);
// The file name's text after its last '.'; empty when it has none.
std::string ExtensionOf(std::string_view path);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// True when both name the same file on disk (hard links, symbolic links, "." segments and
// case-insensitive file systems included). False when either does not exist.
bool IsSameFile(const std::string& a, const std::string& b);

// Copies source over target (by the kernel: a reflink or copy_file_range, read/write where
// neither works). The copy is made as a file without a name beside the target, or under a
// temporary name where the system has no such files, and takes the target's name only once whole,
// so a copy that fails half-way leaves the old target intact and no new one. Copying a file onto
// itself changes nothing and succeeds.
bool CopyFileReplacing(const std::string& source, const std::string& target);

// Copies source to target only where nothing has that name yet (not even a link), with the same
// guarantee: the copy takes the name once whole. The name is not looked at before: a new name,
// the usual case, costs no look, and a taken one is known when the copy would take it.
enum class NewCopy { Placed, NameTaken, Failed };
NewCopy CopyFileToNewName(const std::string& source, const std::string& target);

}  // namespace kovi::media
