/*
 * Collects resources in a sorted map and lays them out as one section with three directory levels:
 * type, name and language. AddIconGroup splits an icon file into images and a group, and stores
 * both through Add. Build first measures every region, then fills a zeroed buffer with running
 * offsets. Both passes walk m_types in the same order, which is what makes the offsets agree.
 */
#include "tools/ResourceBlob.h"

namespace kovi::tools {

using platform::ReadU16;
using platform::ReadU32;
using platform::ResourceKey;

namespace {
// Low byte first; bits above the sixteenth are dropped, and out must already be large enough.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
// Rounds up to a multiple: Align(93, 8) is 96, and Align(88, 8) stays 88.
size_t Align(size_t value, size_t to) { return (value + to - 1) / to * to; }
}  // namespace

// Nothing is added until every image has passed its checks, so a rejected file leaves the builder
// unchanged.
bool ResourceBlobBuilder::AddIconGroup(uint32_t groupId, std::span<const uint8_t> ico) {
  if (ico.size() < 6 || ReadU16(ico.data()) != 0 || ReadU16(ico.data() + 2) != 1) return false;
  size_t count = ReadU16(ico.data() + 4);
  // A file with two images needs at least 6 + 2 * 16 = 38 bytes for its header and entries.
  if (count == 0 || 6 + count * 16 > ico.size()) return false;
  std::vector<uint8_t> group(6 + count * 14);
  Put16(group, 0, 0);
  Put16(group, 2, 1);
  Put16(group, 4, static_cast<uint32_t>(count));
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> images;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = ico.data() + 6 + i * 16;
    uint32_t size = ReadU32(entry + 8);
    uint32_t offset = ReadU32(entry + 12);
    // Subtracting avoids the 32-bit wrap that offset + size could have; the first test keeps the
    // subtraction from going below zero.
    if (offset > ico.size() || size > ico.size() - offset) return false;
    uint32_t id = m_nextIconId + static_cast<uint32_t>(i);
    // The first 12 bytes of an entry are the same in both forms. The file's 4-byte offset then
    // gives way to a 2-byte icon id, hence 14 bytes instead of 16.
    std::copy(entry, entry + 12, group.begin() + static_cast<ptrdiff_t>(6 + i * 14));
    Put16(group, 6 + i * 14 + 12, id);
    images.emplace_back(id,
                        std::vector<uint8_t>(ico.begin() + offset, ico.begin() + offset + size));
  }
  for (auto& [id, bytes] : images) Add({platform::kResourceIcon, {}}, {id, {}}, std::move(bytes));
  // After a first file with three images (ids 1 to 3), the next one starts at 4.
  m_nextIconId += static_cast<uint32_t>(count);
  Add({platform::kResourceGroupIcon, {}}, {groupId, {}}, std::move(group));
  return true;
}

void ResourceBlobBuilder::Add(const ResourceKey& type, const ResourceKey& name,
                              std::vector<uint8_t> data) {
  m_types[type][name] = std::move(data);
}

std::vector<uint8_t> ResourceBlobBuilder::Build(uint32_t virtualAddress) const {
  // Layout: root directory, type directories, language directories, data entries, name
  // strings, then the data itself (8-byte aligned).
  size_t names = 0;
  for (const auto& [type, items] : m_types) names += items.size();
  // A directory takes 16 bytes plus 8 per entry. With one numbered type holding one numbered item
  // of 5 bytes, languages start at 48, data entries at 72, strings and data at 88, and the section
  // ends at 96.
  size_t at = 16 + 8 * m_types.size();
  for (const auto& [type, items] : m_types) at += 16 + 8 * items.size();
  const size_t languagesAt = at;
  at += names * (16 + 8);
  const size_t dataEntriesAt = at;
  at += names * 16;
  const size_t stringsAt = at;
  std::vector<const std::string*> strings;
  for (const auto& [type, items] : m_types) {
    if (!type.name.empty()) strings.push_back(&type.name);
    for (const auto& [name, data] : items)
      if (!name.name.empty()) strings.push_back(&name.name);
  }
  // A 2-byte length, then two bytes per character: "MODULE" takes 14. A name used twice is stored
  // twice.
  for (const auto* text : strings) at += 2 + 2 * text->size();
  at = Align(at, 8);
  const size_t dataAt = at;
  for (const auto& [type, items] : m_types)
    for (const auto& [name, data] : items) at = Align(at + data.size(), 8);

  std::vector<uint8_t> out(at, 0);
  size_t nextString = stringsAt;
  // Call it once per key: each call for a named key writes the string and moves nextString on. The
  // high bit marks the result as a string offset, not an id.
  auto keyValue = [&](const ResourceKey& key) -> uint32_t {
    if (key.name.empty()) return key.id;
    size_t here = nextString;
    Put16(out, here, static_cast<uint32_t>(key.name.size()));
    for (size_t i = 0; i < key.name.size(); ++i)
      Put16(out, here + 2 + 2 * i, static_cast<uint8_t>(key.name[i]));
    nextString += 2 + 2 * key.name.size();
    return 0x80000000u | static_cast<uint32_t>(here);
  };
  auto directoryHeader = [&](size_t where, const auto& map) {
    size_t named = 0;
    for (const auto& entry : map) named += entry.first.name.empty() ? 0 : 1;
    Put16(out, where + 12, static_cast<uint32_t>(named));
    Put16(out, where + 14, static_cast<uint32_t>(map.size() - named));
  };

  directoryHeader(0, m_types);
  size_t typeDirectory = 16 + 8 * m_types.size();
  size_t language = languagesAt;
  size_t dataEntry = dataEntriesAt;
  size_t data = dataAt;
  size_t rootEntry = 16;
  for (const auto& [type, items] : m_types) {
    Put32(out, rootEntry, keyValue(type));
    // Here the high bit says that the offset leads to another directory; the language entry below
    // leaves it clear, as it leads to a data entry.
    Put32(out, rootEntry + 4, 0x80000000u | static_cast<uint32_t>(typeDirectory));
    rootEntry += 8;
    directoryHeader(typeDirectory, items);
    size_t nameEntry = typeDirectory + 16;
    for (const auto& [name, bytes] : items) {
      Put32(out, nameEntry, keyValue(name));
      Put32(out, nameEntry + 4, 0x80000000u | static_cast<uint32_t>(language));
      nameEntry += 8;
      Put16(out, language + 14, 1);
      Put32(out, language + 16, kLanguage);
      Put32(out, language + 20, static_cast<uint32_t>(dataEntry));
      language += 24;
      // Only this address includes virtualAddress; the other offsets count from the start of the
      // section.
      Put32(out, dataEntry, virtualAddress + static_cast<uint32_t>(data));
      Put32(out, dataEntry + 4, static_cast<uint32_t>(bytes.size()));
      dataEntry += 16;
      std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<ptrdiff_t>(data));
      data = Align(data + bytes.size(), 8);
    }
    // Past this type's last entry is where the next type's directory begins.
    typeDirectory = nameEntry;
  }
  return out;
}

}  // namespace kovi::tools
