// Feeds every input to the readers of what the Windows makers wrote (entry names, descriptions,
// payload names) and checks what they promise: UTF-8 out, or the input left as it was, and a
// converted description left alone by a second conversion.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "Kovidesk/base/TextEncoding.h"
#include "Kovidesk/project/ArchiveEntryName.h"
#include "Kovidesk/project/DescriptionEncoding.h"

namespace {

void Fail(const char* what) {
  fprintf(stderr, "%s\n", what);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::string once = kovi::DescriptionAsUtf8(text);
  if (once != text && !kovi::IsValidUtf8(once)) Fail("a converted description is not UTF-8");
  if (kovi::DescriptionAsUtf8(once) != once) Fail("a description was converted twice");

  for (unsigned long flags : {0ul, kovi::kZipUtf8NameFlag}) {
    std::optional<std::string> name = kovi::EntryNameAsUtf8(text, flags);
    if (flags != 0 && name != text) Fail("a flagged name was changed");
    if (flags == 0 && name) {
      if (!kovi::IsValidUtf8(*name)) Fail("an entry name is not UTF-8");
      if (kovi::IsValidUtf8(text) && *name != text) Fail("a UTF-8 entry name was changed");
    }
  }

  if (!kovi::IsValidUtf8(kovi::ReadableName(text))) Fail("a readable name is not UTF-8");
  return 0;
}
