// The digest table of a published magazine: one more payload entry, named kDigestTableName and
// written last, that lists every other file of the payload with its size and SHA-256. Players
// that do not know it see one more file nobody asks for. Like MagazineFormat.h, the player uses
// this header alone (everything is inline), so it needs no library of the maker.
//
// The table is text, one line a file: 64 lower-case hexadecimal digits, a space, the size in
// decimal, a space, the name; a backslash in the name is written "\\" and a line break "\n".
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Sha256.h"

namespace kovi {

// A leading colon: no Windows file name holds one, and the writer never takes a file of this name
// from the folder it publishes.
inline constexpr std::string_view kDigestTableName = ":kovi/digests.sha256";

struct DigestRecord {
  int64_t size = 0;
  platform::Sha256Digest digest{};
};
// By name, as written in the directory.
using DigestTable = std::map<std::string, DigestRecord, std::less<>>;

inline std::string DigestTableLine(std::string_view name, int64_t size,
                                   const platform::Sha256Digest& digest) {
  std::string line = platform::HexDigest(digest) + " " + std::to_string(size) + " ";
  for (char c : name) {
    if (c == '\\')
      line += "\\\\";
    else if (c == '\n')
      line += "\\n";
    else
      line += c;
  }
  line += '\n';
  return line;
}

// The table's records; nullopt when any line is not one the writer makes (the table is damaged).
inline std::optional<DigestTable> ParseDigestTable(std::string_view text) {
  DigestTable table;
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.size() < 68 || line[64] != ' ') return std::nullopt;
    auto digest = platform::ParseHexDigest(line.substr(0, 64));
    size_t space = line.find(' ', 65);
    if (!digest || space == std::string_view::npos || space == 65 || space - 65 > 10)
      return std::nullopt;
    int64_t size = 0;
    for (char c : line.substr(65, space - 65)) {
      if (c < '0' || c > '9') return std::nullopt;
      size = size * 10 + (c - '0');
    }
    std::string name;
    for (size_t i = space + 1; i < line.size(); ++i) {
      if (line[i] != '\\') {
        name += line[i];
        continue;
      }
      if (++i == line.size() || (line[i] != '\\' && line[i] != 'n')) return std::nullopt;
      name += line[i] == 'n' ? '\n' : '\\';
    }
    if (name.empty() || !table.emplace(std::move(name), DigestRecord{size, *digest}).second)
      return std::nullopt;
  }
  return table;
}

// What a check finds for one file.
enum class FileVerdict {
  Whole,
  DigestMismatch,  // its bytes are not the ones published
  Truncated,       // fewer bytes than published, or the magazine ends before its bytes
  Missing,         // in the table, not in the directory
  NotListed,       // in the directory, not in the table
};

inline const char* FileVerdictText(FileVerdict verdict) {
  switch (verdict) {
    case FileVerdict::Whole:
      return "whole";
    case FileVerdict::DigestMismatch:
      return "digest mismatch";
    case FileVerdict::Truncated:
      return "truncated";
    case FileVerdict::Missing:
      return "missing";
    case FileVerdict::NotListed:
      return "not in the digest table";
  }
  return "?";
}

// The verdict for a file of size bytes recorded as record; digest() hashes its bytes (nullopt when
// they cannot all be read) and is called only when the sizes agree.
template <class Digest>
FileVerdict JudgeFile(const DigestRecord& record, int64_t size, Digest&& digest) {
  if (size < record.size) return FileVerdict::Truncated;
  if (size > record.size) return FileVerdict::DigestMismatch;
  std::optional<platform::Sha256Digest> found = digest();
  if (!found) return FileVerdict::Truncated;
  return *found == record.digest ? FileVerdict::Whole : FileVerdict::DigestMismatch;
}

}  // namespace kovi
