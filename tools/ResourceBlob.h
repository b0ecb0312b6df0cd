// Writes a resource section in the Win32 resource-directory layout: the bytes that our ELF
// programs carry as their ".rsrc" section (and that a PE image carries in its section of that
// name).
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/ResourceSection.h"

namespace kovi::tools {

class ResourceBlobBuilder {
 public:
  // Adds every image of an ".ico" file as an icon resource (numbered on from the last one added)
  // and a group icon `groupId` that lists them. False when the file is not a valid icon file.
  bool AddIconGroup(uint32_t groupId, std::span<const uint8_t> icoFile);
  // Adds (or replaces) one resource.
  void Add(const platform::ResourceKey& type, const platform::ResourceKey& name,
           std::vector<uint8_t> data);

  // The finished section. Data addresses count from virtualAddress (0 for our ELF programs, the
  // section's address for a PE image).
  std::vector<uint8_t> Build(uint32_t virtualAddress = 0) const;

  // Language under which every resource is filed (Chinese, PRC).
  static constexpr uint32_t kLanguage = 2052;

 private:
  struct KeyOrder {
    // Named entries before numbered ones; names by text, numbers ascending.
    bool operator()(const platform::ResourceKey& a, const platform::ResourceKey& b) const {
      if (a.name.empty() != b.name.empty()) return !a.name.empty();
      if (!a.name.empty()) return a.name < b.name;
      return a.id < b.id;
    }
  };
  using Names = std::map<platform::ResourceKey, std::vector<uint8_t>, KeyOrder>;
  std::map<platform::ResourceKey, Names, KeyOrder> m_types;
  uint32_t m_nextIconId = 1;
};

}  // namespace kovi::tools
