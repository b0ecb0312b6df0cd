/*
 * Finds the directory of appended files through the trailer at the very end of the executable and
 * turns it into entries with a case-folded lookup index. Loading goes from path to view to
 * directory, and a caller may enter at any of these stages. Entries point into the mapped bytes,
 * so they are cleared before the mapping is closed. The verdict on the trailer is kept apart from
 * the entries: a damaged trailer with a positive directory offset may still yield some.
 */
#include "Kovirun/PayloadTable.h"

#include <algorithm>
#include <cstring>

#include "format/MagazineFormat.h"
#include "platform/ExecutablePath.h"

namespace kovi {

namespace {
constexpr int64_t kEntrySize = kDirectoryEntrySize;
constexpr int64_t kNameSize = kEntryNameSize;

int32_t ReadInt32(const uint8_t* at) { return LoadInt32(at); }

// ASCII only and independent of the locale; bytes outside A to Z stay as they are.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

void CPayloadTable::LoadPayloadTable() { LoadPayloadTableFrom(platform::ExecutableFile()); }

void CPayloadTable::LoadPayloadTableFrom(const std::string& path) {
  ClearPayloadTable();
  m_file.Close();
  m_openFile = platform::OpenFile::Open(path);
  if (!m_openFile || !m_file.Map(m_openFile->Descriptor())) {
    m_openFile.reset();
    m_trailer = TrailerState::Unreadable;
    return;
  }
  LoadPayloadTableFromView(m_file.Data(), static_cast<int64_t>(m_file.Size()));
}

std::optional<int64_t> CPayloadTable::FileOffsetOf(const uint8_t* data) const {
  auto at = reinterpret_cast<uintptr_t>(data);
  auto first = reinterpret_cast<uintptr_t>(m_file.Data());
  // One past the last byte is accepted, because an empty file may lie at the very end of the
  // mapping.
  if (!m_openFile || m_file.Data() == nullptr || at < first || at - first > m_file.Size())
    return std::nullopt;
  return static_cast<int64_t>(at - first);
}

void CPayloadTable::LoadPayloadTableFromView(const uint8_t* view, int64_t size) {
  ClearPayloadTable();
  m_trailer = TrailerState::Damaged;
  if (view == nullptr || size < kTrailerSize) return;
  const uint8_t* trailer = view + size - kTrailerSize;
  int32_t directory = ReadInt32(trailer + kTrailerDirectoryOffset);
  // Bytes between the directory's start and the trailer. Three entries give exactly 3 *
  // kEntrySize; one byte more and the trailer does not count as whole.
  const int64_t listed = size - kTrailerSize - directory;
  bool whole = ReadInt32(trailer + kTrailerFormat) == kFormatValue &&
               ReadInt32(trailer + kTrailerMarker) == kMarkerValue &&
               std::memcmp(trailer + kTrailerBrand, kBrandTag.data(), kBrandTag.size()) == 0 &&
               std::memcmp(trailer + kTrailerVersion, kCompilerVersion.data(),
                           kCompilerVersion.size()) == 0 &&
               directory > 0 && listed >= 0 && listed % kEntrySize == 0;
  const bool bare = !whole && IsBarePlayer({view, static_cast<size_t>(size)});
  m_trailer = whole ? TrailerState::Whole : bare ? TrailerState::NoPayload : TrailerState::Damaged;
  if (directory <= 0) return;  // no payload
  BuildPayloadTable(view, directory, size);
}

void CPayloadTable::BuildPayloadTable(const uint8_t* view, int64_t directoryOffset,
                                      int64_t fileSize) {
  // Clearing also resets the trailer state. LoadPayloadTableFromView has already emptied the list
  // when it calls this, so the state it has just set survives.
  if (!m_payload.empty()) ClearPayloadTable();
  if (view == nullptr || fileSize < kTrailerSize || directoryOffset < 0) return;
  const int64_t trailer = fileSize - kTrailerSize;
  for (int64_t at = directoryOffset; at + kEntrySize <= trailer; at += kEntrySize) {
    const uint8_t* entry = view + at;
    const char* name = reinterpret_cast<const char*>(entry + 8);
    int32_t size = ReadInt32(entry);
    int32_t offset = ReadInt32(entry + 4);
    // The sum is taken in 64 bits: offset 2147483647 with size 1 would overflow an int32_t.
    if (std::memchr(name, 0, kNameSize) == nullptr || size < 0 || offset < 0 ||
        static_cast<int64_t>(offset) + size > fileSize) {
      ++m_leftOut;
      continue;
    }
    m_payload.push_back({name, view + offset, size});
  }
  m_nextSame.assign(m_payload.size(), kNone);
  m_index.reserve(m_payload.size());
  for (uint32_t i = 0; i < m_payload.size(); ++i) {
    // Names "A.jpg", "b.jpg", "a.JPG" at 0, 1, 2 give "a.jpg" -> {0, 2} and m_nextSame[0] = 2.
    // Keeping the last index lets a further duplicate be appended without walking the chain.
    auto [slot, added] = m_index.try_emplace(FoldCase(m_payload[i].name), i, i);
    if (!added) {
      m_nextSame[slot->second.second] = i;
      slot->second.second = i;
    }
  }
}

void CPayloadTable::ClearPayloadTable() {
  m_trailer = TrailerState::NoPayload;
  m_leftOut = 0;
  m_index.clear();
  m_nextSame.clear();
  while (!m_payload.empty()) m_payload.pop_back();
}

std::string CPayloadTable::FoldCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = Lower(c);
  return folded;
}

std::string CPayloadTable::AbsoluteRequestPath(std::string_view url) {
  std::string path(url.size() > 7 ? url.substr(7) : std::string_view());
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// "/home/Spring.v2.bin" gives "Spring"; full stops in directory names do not count, as the
// directories are cut off first.
std::string CaptionFromExecutablePath(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.find('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

}  // namespace kovi
