// The project archive: a ZIP file in which every folder level is an archive of its own, stored in
// its parent's archive under the folder's name + ".zip". Entries carry bare names, never paths.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Kovidesk/base/ModalServices.h"
#include "Kovidesk/project/UnpackLimits.h"

namespace kovi {

// Packs folder (no trailing "/") into folder + ".zip" beside it. Problems are shown through ui and
// the packing goes on. When ui asks to cancel, the packing stops between two buffers and returns
// false; the archive is then incomplete and left to the caller to remove.
bool PackFolder(const std::string& folder, IModalServices& ui);

// Sub-folders whose files add up to at most this many bytes are packed in memory; bigger ones
// through a scratch file beside the archive.
inline constexpr uint64_t kInMemoryNestLimit = 128ull << 20;
bool PackFolder(const std::string& folder, IModalServices& ui, uint64_t inMemoryNestLimit);
// The same into archive, wherever it is.
bool PackFolder(const std::string& folder, const std::string& archive, IModalServices& ui,
                uint64_t inMemoryNestLimit = kInMemoryNestLimit);
// How a packing ended: whole when every file went in and every level was closed (a save must
// not put anything less in the place of a project); systemError is what the system said at the
// first failure (errno: ENOSPC for a full disk).
struct PackOutcome {
  bool whole = false;
  int systemError = 0;
};
bool PackFolder(const std::string& folder, const std::string& archive, IModalServices& ui,
                PackOutcome& outcome, uint64_t inMemoryNestLimit = kInMemoryNestLimit);

// Unpacks archive into the folder named like it without its extension (created when missing),
// unpacking nested ".zip" entries into folders of their own, then deletes the archive. Nothing is
// ever written outside that folder, whatever the entry names. Names are extracted as UTF-8 (see
// ArchiveEntryName.h). Problems are shown through ui and the unpacking goes on; false only when
// the folder is missing and cannot be created. complete, when given, is set to whether every entry
// at every level came out (an archive that cannot be opened, or any entry that cannot be read or
// extracted, makes it false). When ui asks to cancel, the unpacking stops between two buffers and
// complete is false. The limits are UnpackLimits::FromEnvironment().
bool UnpackArchive(const std::string& archive, IModalServices& ui, bool* complete = nullptr);

// How an unpacking ended.
struct UnpackOutcome {
  bool complete = false;
  // Set when the archive was given up as a whole: past a limit, two entries landing on one name,
  // or a name that is no text. The unpacking then stopped at once, its message was shown, and
  // every file and folder it had made was removed again.
  UnpackStop stop = UnpackStop::None;
};
bool UnpackArchive(const std::string& archive, IModalServices& ui, const UnpackLimits& limits,
                   UnpackOutcome& outcome);

// Lets an unpacking take a file it already has elsewhere instead of extracting it. Asked for every
// file entry of the nested levels with its path from the archive's folder ("pictureLib/a.jpg") and
// the CRC-32 and size its central directory gives; true once it has put that very file at
// destination, which then counts as extracted.
using EntryReuse = std::function<bool(const std::string& relative, uint32_t crc, uint64_t size,
                                      const std::string& destination)>;
bool UnpackArchive(const std::string& archive, IModalServices& ui, const UnpackLimits& limits,
                   UnpackOutcome& outcome, const EntryReuse& reuse);

// The name an entry is extracted under: drive prefix, leading separators and everything up to the
// last ".." segment dropped, and, since every level is flat, anything up to the last "/" as well.
// Empty when nothing usable is left ("", "." or "..").
std::string SafeEntryName(std::string_view entryName);

}  // namespace kovi
