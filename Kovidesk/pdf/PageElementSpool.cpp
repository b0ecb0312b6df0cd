/*
 * Turns a page's text runs and links into bytes, appends them to one temporary file and reads them
 * back by page index. The bytes carry no tags, so Encode and Decode must name the same fields in
 * the same order. Put appends at m_end and notes the place; Take looks among the pages held in
 * memory first, then in the file, and drops the entry it used. One mutex covers the file position,
 * m_end and both maps, so that no other thread comes between a seek and its read or write.
 */
#include "Kovidesk/pdf/PageElementSpool.h"

#include <cstring>
#include <string>
#include <string_view>

namespace kovi {

namespace {

// Copies the value's bytes as they lie in memory, so T must not own strings or other storage;
// texts go through PutText.
template <class T>
void Put(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::string& out, const std::string& text) {
  Put(out, static_cast<uint32_t>(text.size()));
  out += text;
}

// Reads what Put wrote; false once the bytes run out.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
  template <class T>
  bool Get(T& value) {
    if (m_bytes.size() < sizeof value) return false;
    std::memcpy(&value, m_bytes.data(), sizeof value);
    m_bytes.remove_prefix(sizeof value);
    return true;
  }
  bool GetText(std::string& text) {
    uint32_t size = 0;
    // The length is checked against the bytes left before copying, so that a cut-off text gives
    // false rather than a read past the end.
    if (!Get(size) || m_bytes.size() < size) return false;
    text.assign(m_bytes.data(), size);
    m_bytes.remove_prefix(size);
    return true;
  }

 private:
  std::string_view m_bytes;
};

std::string Encode(const SlicePage& page) {
  std::string out;
  Put(out, static_cast<uint32_t>(page.texts.size()));
  for (const PdfTextRun& run : page.texts) {
    PutText(out, run.text);
    Put(out, run.box);
    Put(out, run.fontSize);
    PutText(out, run.colour);
    Put(out, static_cast<uint8_t>(run.vertical));
  }
  Put(out, static_cast<uint32_t>(page.links.size()));
  for (const PdfLink& link : page.links) {
    Put(out, link.box);
    Put(out, static_cast<int32_t>(link.targetPage));
    PutText(out, link.url);
  }
  return out;
}

bool Decode(std::string_view bytes, SlicePage& page) {
  Reader in(bytes);
  uint32_t count = 0;
  if (!in.Get(count)) return false;
  page.texts.resize(count);
  for (PdfTextRun& run : page.texts) {
    uint8_t vertical = 0;
    if (!in.GetText(run.text) || !in.Get(run.box) || !in.Get(run.fontSize) ||
        !in.GetText(run.colour) || !in.Get(vertical))
      return false;
    run.vertical = vertical != 0;
  }
  if (!in.Get(count)) return false;
  page.links.resize(count);
  for (PdfLink& link : page.links) {
    int32_t target = -1;
    if (!in.Get(link.box) || !in.Get(target) || !in.GetText(link.url)) return false;
    link.targetPage = target;
  }
  return true;
}

// Gives the page's texts and links back to the allocator: assigning {} would keep their room, a
// few KiB a page held until the whole document is done.
void LetGoOfElements(SlicePage& page) {
  std::vector<PdfTextRun>().swap(page.texts);
  std::vector<PdfLink>().swap(page.links);
}

}  // namespace

PageElementSpool::PageElementSpool() : m_file(std::tmpfile(), &std::fclose) {}

void PageElementSpool::Put(size_t index, SlicePage& page) {
  std::lock_guard lock(m_mutex);
  if (m_file) {
    const std::string bytes = Encode(page);
    if (std::fseek(m_file.get(), static_cast<long>(m_end), SEEK_SET) == 0 &&
        std::fwrite(bytes.data(), 1, bytes.size(), m_file.get()) == bytes.size()) {
      // The place is noted and m_end moved only after a full write: after a short one, the next
      // Put starts at the same offset and overwrites the remains.
      m_places[index] = {m_end, bytes.size()};
      m_end += bytes.size();
      LetGoOfElements(page);
      return;
    }
  }
  // No room on the disk: held in memory as they are.
  SlicePage& held = m_held[index];
  held.texts = std::move(page.texts);
  held.links = std::move(page.links);
  LetGoOfElements(page);
}

bool PageElementSpool::Take(size_t index, SlicePage& page) {
  std::lock_guard lock(m_mutex);
  if (auto held = m_held.find(index); held != m_held.end()) {
    page.texts = std::move(held->second.texts);
    page.links = std::move(held->second.links);
    m_held.erase(held);
    return true;
  }
  auto place = m_places.find(index);
  // Nothing was put for this page, or it was taken before: the page stays as it is.
  if (place == m_places.end()) return true;
  std::string bytes(place->second.size, '\0');
  bool read = std::fseek(m_file.get(), static_cast<long>(place->second.offset), SEEK_SET) == 0 &&
              std::fread(bytes.data(), 1, bytes.size(), m_file.get()) == bytes.size();
  m_places.erase(place);
  // Decoded aside, so that a failed read leaves the caller's page unchanged.
  SlicePage elements;
  if (!read || !Decode(bytes, elements)) return false;
  page.texts = std::move(elements.texts);
  page.links = std::move(elements.links);
  return true;
}

}  // namespace kovi
