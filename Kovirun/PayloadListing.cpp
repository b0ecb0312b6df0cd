/*
 * Loads the running executable's table, then prints a heading with the caption and the count, and
 * one line per entry with size, tab and name. With no entries the count is 0 and the result is the
 * same.
 */
#include "Kovirun/PayloadListing.h"

#include <cstdio>

#include "Kovirun/PayloadTable.h"
#include "language/TextMarker.h"
#include "platform/ExecutablePath.h"

namespace kovi {

int ListOwnPayload() {
  CPayloadTable table;
  table.LoadPayloadTable();
  const std::string heading =
      Filled(Tr(N_("{caption}：这本杂志带有 {count} 个文件：")),
             {{"{caption}", CaptionFromExecutablePath(platform::ExecutableFile())},
              {"{count}", std::to_string(table.Entries().size())}});
  std::printf("%s\n", heading.c_str());
  for (const auto& entry : table.Entries()) std::printf("%d\t%s\n", entry.size, entry.name);
  return 0;
}

}  // namespace kovi
