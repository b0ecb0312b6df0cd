// Reads a published magazine back and checks it against the format: the trailer's fields, and a
// directory that runs from the end of the stub to the trailer with every entry in its place; then
// every file against the digest table, when the magazine carries one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/MagazineDigests.h"

namespace kovi {

struct InspectedEntry {
  std::string name;
  int32_t size = 0;
  int32_t offset = 0;
  std::optional<FileVerdict> verdict;  // none for the digest table itself, or without a table
};

enum class DigestTableState { Absent, Unreadable, Present };

struct MagazineReport {
  bool valid = false;
  std::string problem;  // why the file is not a valid magazine (English, for the command line)
  uint64_t fileSize = 0;
  int32_t directoryOffset = 0;
  int32_t formatValue = 0;
  int32_t markerValue = 0;
  std::string brand;
  std::string identifier;
  std::string version;
  uint64_t stubSize = 0;
  std::vector<InspectedEntry> entries;
  DigestTableState digests = DigestTableState::Absent;
  std::vector<std::string> missing;  // in the digest table, not in the directory
  size_t damagedFiles = 0;           // entries not whole, and missing files

  bool Damaged() const { return damagedFiles > 0 || digests == DigestTableState::Unreadable; }
};

MagazineReport InspectMagazine(const std::string& path);

// The report as printed by the command line. Names are printed as UTF-8: the Windows makers wrote
// them in code page 936, and those are converted.
std::string FormatMagazineReport(const MagazineReport& report);

}  // namespace kovi
