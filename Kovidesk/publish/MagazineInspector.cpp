/*
 * Maps a magazine and checks it from the end backwards: the trailer gives the directory's offset,
 * and the directory gives each file's place. The first broken rule ends the inspection with a
 * problem text, and the report keeps what was read up to then. Only a layout that passes
 * completely goes on to the digest check, which relies on the proven ranges to read file data from
 * the mapping. The formatter prints a report of either outcome.
 */
#include "Kovidesk/publish/MagazineInspector.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

#include "Kovidesk/base/TextEncoding.h"
#include "format/MagazineFormat.h"
#include "language/PrintableText.h"
#include "platform/MappedFile.h"

namespace kovi {

namespace {

bool IsHex(char c, bool lower) {
  if (c >= '0' && c <= '9') return true;
  return lower ? (c >= 'a' && c <= 'f') : (c >= 'A' && c <= 'F');
}

// Works on a copy of the report, so the fields and entries already read are still there to be
// printed beside the problem.
MagazineReport Invalid(MagazineReport report, std::string problem) {
  report.valid = false;
  report.problem = std::move(problem);
  return report;
}

// Each entry's verdict against the digest table, for a report whose layout is valid.
void CheckDigests(MagazineReport& report, const uint8_t* file) {
  auto table =
      std::find_if(report.entries.begin(), report.entries.end(),
                   [](const InspectedEntry& entry) { return entry.name == kDigestTableName; });
  // Without a table the state stays Absent and no entry gets a verdict, so an undigested magazine
  // is not counted as damaged.
  if (table == report.entries.end()) return;
  // The layout check has shown that the table's bytes lie before the directory, so this view stays
  // inside the mapping.
  auto records = ParseDigestTable(
      {reinterpret_cast<const char*>(file + table->offset), static_cast<size_t>(table->size)});
  report.digests = records ? DigestTableState::Present : DigestTableState::Unreadable;
  if (!records) return;
  std::set<std::string, std::less<>> present;
  for (auto& entry : report.entries) {
    if (entry.name == kDigestTableName) continue;
    present.insert(entry.name);
    auto record = records->find(entry.name);
    // The hash is passed as a callback, so the file's bytes are read only if the judgement asks
    // for them. An entry the table does not list is not whole either and adds to the damaged
    // count.
    entry.verdict = record == records->end()
                        ? FileVerdict::NotListed
                        : JudgeFile(record->second, entry.size, [&] {
                            return std::optional(platform::Sha256Of(
                                file + entry.offset, static_cast<size_t>(entry.size)));
                          });
    if (entry.verdict != FileVerdict::Whole) ++report.damagedFiles;
  }
  // The other direction: names the table lists but the directory lacks. With one altered entry and
  // two missing names, damagedFiles ends at 3.
  for (const auto& [name, record] : *records)
    if (!present.contains(name)) report.missing.push_back(name);
  report.damagedFiles += report.missing.size();
}

}  // namespace

MagazineReport InspectMagazine(const std::string& path) {
  MagazineReport report;
  platform::MappedFile file;
  if (!file.Open(path)) return Invalid(report, "cannot open " + path);
  const uint8_t* p = file.Data();
  const uint64_t size = file.Size();
  report.fileSize = size;
  // Must come before the trailer pointer is formed, as the subtraction would otherwise go below
  // the start of the file.
  if (size < kTrailerSize) return Invalid(report, "the file is shorter than a trailer (100 bytes)");
  // Offsets and sizes are signed 32-bit values, so positions beyond INT32_MAX could not be
  // expressed.
  if (size > INT32_MAX) return Invalid(report, "the file is larger than 2 GiB");
  const uint8_t* trailer = p + size - kTrailerSize;
  const uint64_t trailerStart = size - kTrailerSize;

  // All trailer fields are read before any is judged, so that a rejected file's report still shows
  // every one of them.
  report.directoryOffset = LoadInt32(trailer + kTrailerDirectoryOffset);
  report.formatValue = LoadInt32(trailer + kTrailerFormat);
  report.markerValue = LoadInt32(trailer + kTrailerMarker);
  report.brand.assign(reinterpret_cast<const char*>(trailer + kTrailerBrand), kBrandTag.size());
  report.identifier.assign(reinterpret_cast<const char*>(trailer + kTrailerIdentifier),
                           kIdentifierLength);
  report.version.assign(reinterpret_cast<const char*>(trailer + kTrailerVersion),
                        kCompilerVersion.size());

  // Tested ahead of the general offset check, so that a player without a payload is named as such
  // rather than reported as a damaged magazine.
  if (report.directoryOffset <= 0 && IsBarePlayer(file.Bytes()))
    return Invalid(report, "no payload: this is the bare player");
  if (report.directoryOffset <= 0)
    return Invalid(report,
                   "damaged: the directory offset is not positive (the magazine's end is missing: "
                   "a download cut short?)");
  if (report.formatValue != kFormatValue)
    return Invalid(report, "the trailer's format field is not 2");
  if (report.markerValue != kMarkerValue)
    return Invalid(report, "the trailer's marker field is not -1");
  if (report.brand != kBrandTag)
    return Invalid(report, "the trailer's brand tag is not \"Zentra\"");
  // Digits are accepted anywhere; letters must be lower-case at positions 12 to 15 and upper-case
  // elsewhere. An "a" at position 12 passes, an "A" there fails.
  for (int i = 0; i < kIdentifierLength; ++i)
    if (!IsHex(report.identifier[i], i >= 12 && i < 16))
      return Invalid(report,
                     "the release identifier is not 32 hexadecimal digits in the expected case");
  if (report.version != kCompilerVersion)
    return Invalid(report, "the trailer's version text is wrong");
  for (int i = kTrailerPadding; i < kTrailerSize; ++i)
    if (trailer[i] != 0) return Invalid(report, "the trailer's last 17 bytes are not zero");

  // The offset is known to be positive here, so widening it to unsigned keeps its value.
  const uint64_t directory = static_cast<uint64_t>(report.directoryOffset);
  if (directory > trailerStart)
    return Invalid(report, "the directory offset lies inside the trailer");
  // Entries must fill the space exactly: with the directory at 1000 and the trailer at 1528, the
  // 528 bytes are two entries of 264. This also keeps the loop below from reading an entry that
  // overlaps the trailer.
  if ((trailerStart - directory) % kDirectoryEntrySize != 0)
    return Invalid(report, "the directory does not end where the trailer begins");

  // Where the next entry's data has to begin. After an entry at offset 5000 with size 300, the
  // next must say 5300; an empty file leaves the value unchanged, so its successor has the same
  // offset.
  uint64_t expected = 0;
  std::set<std::string> names;
  for (uint64_t at = directory; at < trailerStart; at += kDirectoryEntrySize) {
    const uint8_t* entry = p + at;
    InspectedEntry item;
    item.size = LoadInt32(entry);
    item.offset = LoadInt32(entry + 4);
    const char* name = reinterpret_cast<const char*>(entry + 8);
    // The search is bounded by the name field, so a name without a zero cannot lead the read into
    // the next entry.
    const void* end = std::memchr(name, 0, kEntryNameSize);
    std::string where = "entry " + std::to_string(report.entries.size() + 1);
    if (end == nullptr) return Invalid(report, where + ": the name has no terminating zero");
    item.name.assign(name, static_cast<const char*>(end) - name);
    for (size_t i = item.name.size(); i < kEntryNameSize; ++i)
      if (name[i] != 0) return Invalid(report, where + ": bytes after the name are not zero");
    if (item.name.empty()) return Invalid(report, where + ": empty name");
    if (item.size < 0 || item.offset <= 0)
      return Invalid(report, where + ": negative size or offset");
    // The first entry has no predecessor, so its own offset sets the start of the data area, which
    // is also the end of the stub.
    if (report.entries.empty()) expected = static_cast<uint64_t>(item.offset);
    if (static_cast<uint64_t>(item.offset) != expected)
      return Invalid(report, where + " (" + ReadableName(item.name) +
                                 "): its data does not follow the previous entry's");
    expected += static_cast<uint64_t>(item.size);
    // Checked for each entry, which keeps the sum below the directory's offset and every accepted
    // range inside the file.
    if (expected > directory)
      return Invalid(
          report, where + " (" + ReadableName(item.name) + "): its data runs into the directory");
    // Names are compared byte for byte, so two that differ only in letter case are both accepted.
    if (!names.insert(item.name).second)
      return Invalid(report, where + ": duplicate name " + ReadableName(item.name));
    report.entries.push_back(std::move(item));
  }
  // With no entries, everything before the directory counts as stub.
  report.stubSize =
      report.entries.empty() ? directory : static_cast<uint64_t>(report.entries.front().offset);
  // The loop rules out overruns; this rules out unclaimed bytes between the last file and the
  // directory.
  if (!report.entries.empty() && expected != directory)
    return Invalid(report, "the data area does not end where the directory begins");
  // Valid speaks of the layout only: damaged content found next leaves it true, and callers learn
  // of that through Damaged().
  report.valid = true;
  CheckDigests(report, p);
  return report;
}

std::string FormatMagazineReport(const MagazineReport& report) {
  std::ostringstream out;
  out << "file size:        " << report.fileSize << "\n";
  out << "directory offset: " << report.directoryOffset << "\n";
  out << "format:           " << report.formatValue << "\n";
  out << "marker:           " << report.markerValue << "\n";
  out << "brand:            " << Printable(report.brand) << "\n";
  out << "release id:       " << Printable(report.identifier) << "\n";
  out << "version:          " << Printable(report.version) << "\n";
  out << "stub size:        " << report.stubSize << "\n";
  out << "files:            " << report.entries.size() << "\n";
  // For an invalid report these are the entries accepted before the failing one.
  for (const auto& entry : report.entries) {
    out << "  " << entry.size << "\t" << entry.offset << "\t" << ReadableName(entry.name);
    if (entry.verdict) out << "\t" << FileVerdictText(*entry.verdict);
    out << "\n";
  }
  // Missing files have no size or offset, so dashes keep the columns aligned with the entries
  // above.
  for (const auto& name : report.missing)
    out << "  -\t-\t" << ReadableName(name) << "\t" << FileVerdictText(FileVerdict::Missing)
        << "\n";
  switch (report.digests) {
    case DigestTableState::Absent:
      out << "digests:          none (published before magazines carried a digest table)\n";
      break;
    case DigestTableState::Unreadable:
      out << "digests:          the digest table is damaged\n";
      break;
    case DigestTableState::Present:
      if (report.damagedFiles == 0)
        out << "digests:          every file is whole\n";
      else
        out << "digests:          " << report.damagedFiles << " files damaged or missing\n";
      break;
  }
  return out.str();
}

}  // namespace kovi
