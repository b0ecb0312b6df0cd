// How far unpacking a project archive may go. A hostile archive (a "ZIP bomb") expands a few
// megabytes into gigabytes, through one entry of extreme compression, through archives nested in
// archives, or through countless entries; these bounds stop it while it is being written, counted
// on the bytes that really come out, never on what the archive's headers claim.
#pragma once

#include <cstdint>
#include <string>

namespace kovi {

// Which bound an unpacking went past, or why else it gave the archive up as a whole.
enum class UnpackStop {
  None,
  TotalForArchive,  // more bytes than an archive of its size can honestly hold
  TotalForDisk,     // more than the free space of the target's file system allows
  TotalCeiling,     // more than any real project holds
  Ratio,            // one entry expands far beyond its compressed bytes
  Nesting,          // archives nested too deep
  Entries,          // too many entries
  DuplicateName,    // two entries land on one name
  UndecodableName,  // an entry's name cannot be read as text
};

struct UnpackLimits {
  // Projects with long videos are mostly media stored as they are: a few bytes per archive byte.
  // The absolute ceiling is far above any of them.
  uint64_t ceilingBytes = 64ull << 30;
  // Total bytes written per byte of the outermost archive, on top of allowanceBytes.
  uint64_t bytesPerArchiveByte = 50;
  uint64_t allowanceBytes = 256ull << 20;
  // Bytes out per compressed byte read, for one entry, checked once it has written ratioFromBytes.
  uint64_t ratio = 200;
  uint64_t ratioFromBytes = 1ull << 20;
  // Archive levels, the outermost counted.
  int nesting = 16;
  // Entries at every level together.
  uint64_t entries = 100000;
  // Stands in for the free space when lower (a test setting); UINT64_MAX: the real free space.
  uint64_t freeBytes = UINT64_MAX;

  // The defaults, lowered (never raised) by the test setting KOVI_UNPACK_LIMITS, a list such as
  // "bytes=1000000,ratio=10,nesting=3,entries=50,free=2000000" ("bytes" lowers the ceiling).
  static UnpackLimits FromEnvironment();
};

// The byte budget of one unpacking and the bound that sets it: the smallest of the ceiling, the
// allowance for the archive's size, and the free space of the file system holding folder (less a
// reserve of a sixteenth of it, at most 256 MiB).
struct UnpackBudget {
  uint64_t bytes = 0;
  UnpackStop bound = UnpackStop::TotalCeiling;
  uint64_t freeBytes = 0;  // the free space as measured (or as the test setting says)
  uint64_t archiveBytes = 0;
};
UnpackBudget BudgetFor(const UnpackLimits& limits, uint64_t archiveBytes,
                       const std::string& folder);

// What the author reads when an unpacking stops, in the program's language. name: the entry or
// nested archive concerned (escaped for showing).
std::string UnpackStopMessage(UnpackStop stop, const UnpackLimits& limits,
                              const UnpackBudget& budget, const std::string& name);

}  // namespace kovi
