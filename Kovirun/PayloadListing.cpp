#include "Kovirun/PayloadListing.h"

#include <cstdio>

#include "Kovirun/PayloadTable.h"
#include "platform/ExecutablePath.h"

namespace kovi {

int ListOwnPayload() {
  CPayloadTable table;
  table.LoadPayloadTable();
  std::printf("%s: this magazine carries %zu files:\n",
              CaptionFromExecutablePath(platform::ExecutableFile()).c_str(),
              table.Entries().size());
  for (const auto& entry : table.Entries()) std::printf("%d\t%s\n", entry.size, entry.name);
  return 0;
}

}  // namespace kovi
