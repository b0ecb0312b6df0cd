// The name of a project archive entry as UTF-8. Archives saved by this maker flag their names as
// UTF-8; the Windows makers wrote names in code page 936 (GBK) without that flag.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovi {

// Bit 11 of an entry's general purpose flags: its name is UTF-8.
inline constexpr unsigned long kZipUtf8NameFlag = 0x800;

// A name flagged UTF-8, or one that is valid UTF-8 (plain ASCII among them), comes back as it is;
// any other name is read as code page 936. nullopt when it is not text of that code page either,
// or when it reads as control characters: such a name names nothing sensible.
std::optional<std::string> EntryNameAsUtf8(std::string_view raw, unsigned long flags);

}  // namespace kovi
