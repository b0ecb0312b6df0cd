/*
 * Loads the running executable's own payload table and prints size and name of its files, stopping
 * early with 1 when the trailer is unreadable or damaged. The listing goes to standard output and
 * reports of damage to standard error, so the listing can be piped on its own.
 */
#include "Kovirun/PayloadListing.h"

#include <cstdio>

#include "Kovirun/PayloadTable.h"
#include "language/PrintableText.h"
#include "language/TextMarker.h"
#include "platform/ExecutablePath.h"

namespace kovi {

int ListOwnPayload() {
  const std::string self = platform::ExecutableFile();
  const std::string caption = Printable(self.empty() ? "Kovirun" : CaptionFromExecutablePath(self));
  CPayloadTable table;
  table.LoadPayloadTableFrom(self);
  auto say = [&](const char* text) {
    std::fprintf(stderr, "%s\n", Filled(Tr(text), {{"{caption}", caption}}).c_str());
  };
  switch (table.Trailer()) {
    case CPayloadTable::TrailerState::Unreadable:
      say(N_("{caption}：无法读取这个程序自己的文件（也许没有 /proc），无法列出它带有的文件。"));
      return 1;
    case CPayloadTable::TrailerState::Damaged:
      // What its directory would say cannot be trusted: nothing is listed.
      say(N_("{caption}：已损坏：杂志的结尾缺失或被覆盖（没有下载完？）：请重新下载杂志。"));
      return 1;
    // A player without a payload is no error; it goes on to the heading and count like a whole
    // magazine.
    case CPayloadTable::TrailerState::NoPayload:
    case CPayloadTable::TrailerState::Whole:
      break;
  }
  const std::string heading =
      Filled(Tr(N_("{caption}：这本杂志带有 {count} 个文件：")),
             {{"{caption}", caption}, {"{count}", std::to_string(table.Entries().size())}});
  std::printf("%s\n", heading.c_str());
  for (const auto& entry : table.Entries())
    std::printf("%d\t%s\n", entry.size, Printable(entry.name).c_str());
  // Comes after the listing, so the usable entries are still printed before the result turns to 1.
  if (table.LeftOut() > 0) {
    say(N_("{caption}：已损坏：目录中有些项指向杂志之外：请重新下载杂志。"));
    return 1;
  }
  return 0;
}

}  // namespace kovi
