// The player's reading of its own file: any bytes as the executable, then both kinds of request,
// then the check of every file against a digest table (the bytes read as one too).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Kovirun/PayloadIntegrity.h"
#include "Kovirun/PayloadTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kovi::CPayloadTable table;
  table.LoadPayloadTableFromView(data, static_cast<int64_t>(size));
  // Every entry must be readable in full: names up to their zero, data up to its size.
  uint8_t sink = 0;
  for (const auto& entry : table.Entries()) {
    sink ^= static_cast<uint8_t>(std::strlen(entry.name));
    for (int32_t i = 0; i < entry.size; ++i) sink ^= entry.data[i];
  }
  auto touch = [&](const uint8_t* bytes, int32_t length) {
    if (length > 0) sink ^= bytes[0] ^ bytes[length - 1];
  };
  if (!table.Entries().empty()) {
    const char* name = table.Entries().back().name;
    table.AnswerRelative(name, touch);
    std::string url = std::string("http://") + name;
    table.AnswerAbsolute(url, touch);
  }
  table.AnswerRelative("koviInfo.xml", touch);
  table.AnswerAbsolute("http://videos\\a.flv", touch);
  kovi::CPayloadIntegrity integrity(table);
  sink ^= static_cast<uint8_t>(integrity.CheckAll().size());
  sink ^= static_cast<uint8_t>(
      kovi::ParseDigestTable({reinterpret_cast<const char*>(data), size}).has_value());
  // Keeps the reads from being optimised away.
  volatile uint8_t keep = sink;
  (void)keep;
  return 0;
}
