// Small executables and icon files made by tests: a PE image and 32/64-bit ELF images carrying a
// ".rsrc" section, and ".ico" files whose images are recognisable byte patterns.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/ResourceBlob.h"

namespace kovi::test {

inline void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put64(std::vector<uint8_t>& out, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// size bytes counting up from seed, so every image is told apart from every other.
inline std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i);
  return bytes;
}

// An ".ico" file holding the given images (their content is not a real picture: the stub
// writer copies bytes, it does not decode them).
inline std::vector<uint8_t> MakeIco(const std::vector<std::vector<uint8_t>>& images) {
  std::vector<uint8_t> out(6 + 16 * images.size());
  Put16(out, 2, 1);
  Put16(out, 4, static_cast<uint32_t>(images.size()));
  for (size_t i = 0; i < images.size(); ++i) {
    size_t entry = 6 + 16 * i;
    out[entry] = out[entry + 1] = static_cast<uint8_t>(16 << i);  // width, height
    Put16(out, entry + 4, 1);
    Put16(out, entry + 6, 32);
    Put32(out, entry + 8, static_cast<uint32_t>(images[i].size()));
    Put32(out, entry + 12, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), images[i].begin(), images[i].end());
  }
  return out;
}

// The icon images of a stub: sizes given, filled with 0xEE so replaced bytes show.
inline std::vector<uint8_t> MakeStubResources(const std::vector<size_t>& iconSizes,
                                              uint32_t virtualAddress,
                                              const std::string& movie = "<html>movie</html>") {
  std::vector<std::vector<uint8_t>> images;
  for (size_t size : iconSizes) images.emplace_back(size, 0xEE);
  tools::ResourceBlobBuilder builder;
  if (!images.empty()) builder.AddIconGroup(128, MakeIco(images));
  builder.Add({0, "SWF"}, {0, "MOVIE"}, std::vector<uint8_t>(movie.begin(), movie.end()));
  return builder.Build(virtualAddress);
}

inline constexpr uint32_t kPeResourceAddress = 0x3000;
inline constexpr size_t kPeResourceOffset = 0x400;

// A 32-bit PE image: headers, a ".text" section and the ".rsrc" section at kPeResourceOffset,
// its data addresses counting from kPeResourceAddress.
inline std::vector<uint8_t> MakePeImage(const std::vector<uint8_t>& rsrc) {
  std::vector<uint8_t> out(kPeResourceOffset, 0);
  out[0] = 'M';
  out[1] = 'Z';
  const size_t pe = 0x80;
  Put32(out, 0x3C, pe);
  std::memcpy(out.data() + pe, "PE\0\0", 4);
  Put16(out, pe + 4, 0x14C);
  Put16(out, pe + 6, 2);
  Put16(out, pe + 20, 224);
  Put16(out, pe + 24, 0x10B);
  const size_t table = pe + 248;
  std::memcpy(out.data() + table, ".text", 5);
  Put32(out, table + 8, 0x10);
  Put32(out, table + 12, 0x1000);
  Put32(out, table + 16, 0x10);
  Put32(out, table + 20, 0x300);
  std::memcpy(out.data() + table + 40, ".rsrc", 5);
  Put32(out, table + 40 + 8, static_cast<uint32_t>(rsrc.size()));
  Put32(out, table + 40 + 12, kPeResourceAddress);
  Put32(out, table + 40 + 16, static_cast<uint32_t>(rsrc.size()));
  Put32(out, table + 40 + 20, kPeResourceOffset);
  for (int i = 0; i < 16; ++i) out[0x300 + i] = 0xC3;
  out.insert(out.end(), rsrc.begin(), rsrc.end());
  return out;
}

// An ELF image (64-bit unless told otherwise) with ".text", ".rsrc" and the section names.
inline std::vector<uint8_t> MakeElfImage(const std::vector<uint8_t>& rsrc, bool wide = true) {
  const size_t header = wide ? 64 : 52;
  const size_t sectionHeader = wide ? 64 : 40;
  const std::string names = std::string("\0.text\0.rsrc\0.shstrtab\0", 24);
  std::vector<uint8_t> out(header, 0);
  std::memcpy(out.data(),
              "\x7F"
              "ELF",
              4);
  out[4] = wide ? 2 : 1;
  out[5] = 1;
  out[6] = 1;
  Put16(out, 16, 2);
  Put16(out, 18, wide ? 62 : 3);
  Put32(out, 20, 1);
  const size_t text = out.size();
  out.insert(out.end(), 16, 0x90);
  const size_t resources = out.size();
  out.insert(out.end(), rsrc.begin(), rsrc.end());
  const size_t strings = out.size();
  out.insert(out.end(), names.begin(), names.end());
  while (out.size() % 8 != 0) out.push_back(0);
  const size_t table = out.size();
  out.resize(table + 4 * sectionHeader, 0);
  struct Section {
    uint32_t name, type;
    size_t offset, size;
  };
  const Section sections[4] = {{0, 0, 0, 0},
                               {1, 1, text, 16},
                               {7, 1, resources, rsrc.size()},
                               {13, 3, strings, names.size()}};
  for (int i = 0; i < 4; ++i) {
    size_t at = table + i * sectionHeader;
    Put32(out, at, sections[i].name);
    Put32(out, at + 4, sections[i].type);
    if (wide) {
      Put64(out, at + 0x18, sections[i].offset);
      Put64(out, at + 0x20, sections[i].size);
    } else {
      Put32(out, at + 0x10, static_cast<uint32_t>(sections[i].offset));
      Put32(out, at + 0x14, static_cast<uint32_t>(sections[i].size));
    }
  }
  if (wide) {
    Put64(out, 0x28, table);
    Put16(out, 0x34, 64);
    Put16(out, 0x3A, 64);
    Put16(out, 0x3C, 4);
    Put16(out, 0x3E, 3);
  } else {
    Put32(out, 0x20, static_cast<uint32_t>(table));
    Put16(out, 0x28, 52);
    Put16(out, 0x2E, 40);
    Put16(out, 0x30, 4);
    Put16(out, 0x32, 3);
  }
  return out;
}

}  // namespace kovi::test
