// Kovirun: the magazine player. Its window and movie come with the windows; for now it reads
// its own payload. A bare player (nothing appended) ends quietly; a published magazine says
// what it carries.
#include <cstdio>

#include "Kovirun/PayloadTable.h"
#include "platform/ExecutablePath.h"

int main() {
  kovi::CPayloadTable table;
  table.LoadPayloadTable();
  if (table.Entries().empty()) return 0;
  std::printf("%s: the player window is not built yet. This magazine carries %zu files:\n",
              kovi::CaptionFromExecutablePath(kovi::platform::ExecutableFile()).c_str(),
              table.Entries().size());
  for (const auto& entry : table.Entries()) std::printf("%d\t%s\n", entry.size, entry.name);
  return 0;
}
