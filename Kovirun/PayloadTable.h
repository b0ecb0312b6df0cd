// The player's table of the files appended to its own executable. The executable is mapped
// read-only once; every entry points into that mapping, so a request is answered straight from
// it without a copy of our own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/MappedFile.h"
#include "platform/OpenFile.h"

namespace kovi {

struct CPayloadEntry {
  const char* name = nullptr;     // zero-terminated, inside the mapping
  const uint8_t* data = nullptr;  // first byte of the file, inside the mapping
  int32_t size = 0;
};

class CPayloadTable {
 public:
  // Maps the running executable and builds the table from it.
  void LoadPayloadTable();
  // Maps the file at path and builds the table from it; the table stays empty when the file
  // cannot be mapped or carries no payload.
  void LoadPayloadTableFrom(const std::string& path);
  // The same over bytes already in memory: the trailer's directory offset decides the rest.
  // The bytes must outlive the table.
  void LoadPayloadTableFromView(const uint8_t* view, int64_t size);
  // Builds the table from a view of fileSize bytes whose directory starts at directoryOffset.
  // Entries that do not lie wholly before the trailer, whose name has no zero within its 256
  // bytes, or whose data range leaves the view are left out.
  void BuildPayloadTable(const uint8_t* view, int64_t directoryOffset, int64_t fileSize);
  void ClearPayloadTable();

  const std::vector<CPayloadEntry>& Entries() const { return m_payload; }
  // How many entries of the directory were left out (see BuildPayloadTable).
  size_t LeftOut() const { return m_leftOut; }

  // What the file is: the bare player (IsBarePlayer of MagazineFormat.h), a magazine whose
  // trailer is as the maker writes it with a directory that fits before it, anything else (cut
  // short, overwritten, not yet fully downloaded: damaged), or a file that could not be read.
  enum class TrailerState { NoPayload, Whole, Damaged, Unreadable };
  TrailerState Trailer() const { return m_trailer; }

  // The file the table was loaded from, held open (nullptr for a table over bytes in memory),
  // and where bytes of the mapping lie in it.
  const std::shared_ptr<const platform::OpenFile>& File() const { return m_openFile; }
  std::optional<int64_t> FileOffsetOf(const uint8_t* data) const;

  // A request by relative path: every entry whose name equals it without regard to (ASCII)
  // case, in table order, is handed to write(data, size) (or to write(entry)). Returns how many
  // matched.
  template <class Write>
  int AnswerRelative(std::string_view path, Write&& write) const {
    int found = 0;
    ForEachCandidate(path, [&](const CPayloadEntry& entry) {
      Hand(entry, write);
      ++found;
    });
    return found;
  }

  // A request by absolute location: the first seven characters (the scheme prefix) are dropped,
  // backslashes become "/", and every entry whose name equals the rest exactly is handed to
  // write(data, size).
  template <class Write>
  int AnswerAbsolute(std::string_view url, Write&& write) const {
    std::string path = AbsoluteRequestPath(url);
    int found = 0;
    ForEachCandidate(path, [&](const CPayloadEntry& entry) {
      if (path != entry.name) return;
      Hand(entry, write);
      ++found;
    });
    return found;
  }

  static std::string AbsoluteRequestPath(std::string_view url);

 private:
  template <class Write>
  static void Hand(const CPayloadEntry& entry, Write& write) {
    if constexpr (std::is_invocable_v<Write&, const CPayloadEntry&>)
      write(entry);
    else
      write(entry.data, entry.size);
  }
  // The entries whose names equal path without regard to case, in table order. A lookup costs
  // one hash of the request whatever the number of entries.
  template <class Visit>
  void ForEachCandidate(std::string_view path, Visit&& visit) const {
    if (path.find('\0') != std::string_view::npos) return;  // no name holds a zero
    auto found = m_index.find(FoldCase(path));
    if (found == m_index.end()) return;
    for (uint32_t i = found->second.first; i != kNone; i = m_nextSame[i]) visit(m_payload[i]);
  }
  static std::string FoldCase(std::string_view text);

  static constexpr uint32_t kNone = UINT32_MAX;
  std::shared_ptr<const platform::OpenFile> m_openFile;
  platform::MappedFile m_file;
  TrailerState m_trailer = TrailerState::NoPayload;
  size_t m_leftOut = 0;
  std::vector<CPayloadEntry> m_payload;
  // Case-folded name -> first and last entry of that name; further ones chained in table order.
  std::unordered_map<std::string, std::pair<uint32_t, uint32_t>> m_index;
  std::vector<uint32_t> m_nextSame;
};

// The window caption for an executable: its file name cut before the first full stop.
std::string CaptionFromExecutablePath(std::string_view path);

// The requests of the player's movie, with the one piece of state they carry: the first request
// by relative path moves the keyboard focus to the movie, whether or not it found anything.
class CPlayerRequests {
 public:
  explicit CPlayerRequests(const CPayloadTable& table) : m_table(table) {}

  // Answers a relative-path request; true when the caller should now give the movie the focus.
  template <class Write>
  bool OnRelativeRequest(std::string_view path, Write&& write) {
    m_table.AnswerRelative(path, write);
    bool focus = m_bFocusPending;
    m_bFocusPending = false;
    return focus;
  }
  template <class Write>
  void OnAbsoluteRequest(std::string_view url, Write&& write) const {
    m_table.AnswerAbsolute(url, write);
  }

 private:
  const CPayloadTable& m_table;
  bool m_bFocusPending = true;
};

}  // namespace kovi
