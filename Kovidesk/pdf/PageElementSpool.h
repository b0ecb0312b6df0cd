// The texts and links of the pages drawn so far, kept in an anonymous temporary file until they
// are written into the description: a long document's would otherwise all be held at once, and
// memory would grow with its length.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Kovidesk/pdf/PdfPageElements.h"

namespace kovi {

class PageElementSpool {
 public:
  // Without a temporary file to write to, the elements simply stay in memory.
  PageElementSpool();

  // Moves the page's texts and links out of it into the spool; any thread.
  void Put(size_t index, SlicePage& page);
  // Puts them back into the page (nothing when none were put for it); false when they could not
  // be read back.
  bool Take(size_t index, SlicePage& page);

 private:
  struct Place {
    uint64_t offset = 0;
    uint64_t size = 0;
  };
  std::mutex m_mutex;
  std::unique_ptr<FILE, int (*)(FILE*)> m_file;
  uint64_t m_end = 0;
  std::unordered_map<size_t, Place> m_places;
  std::unordered_map<size_t, SlicePage> m_held;  // without a file
};

}  // namespace kovi
