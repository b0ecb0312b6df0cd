/*
 * Raw name bytes are passed through or converted, depending on the flag and on whether they are
 * valid UTF-8.
 */
#include "Kovidesk/project/ArchiveEntryName.h"

#include <algorithm>

#include "Kovidesk/base/TextEncoding.h"

namespace kovi {

std::optional<std::string> EntryNameAsUtf8(std::string_view raw, unsigned long flags) {
  if ((flags & kZipUtf8NameFlag) != 0 || IsValidUtf8(raw)) return std::string(raw);
  std::optional<std::string> name = ToUtf8(raw, kCodePage936);
  if (!name) return std::nullopt;
  // Bytes of multi-byte UTF-8 characters are 0x80 or higher, so this test cannot mistake one for a
  // control character.
  bool control = std::any_of(name->begin(), name->end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
  if (control) return std::nullopt;
  return name;
}

}  // namespace kovi
