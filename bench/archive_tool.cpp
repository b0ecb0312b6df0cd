// Drives the project archive from the command line for the pack/unpack benchmark:
//   archive_tool pack FOLDER      writes FOLDER.zip
//   archive_tool unpack ARCHIVE   unpacks into ARCHIVE without its extension, deletes ARCHIVE
// Messages go to standard error; the exit status is 1 when any was shown.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "Kovidesk/project/ProjectArchive.h"
#include "Kovidesk/shell/UnattendedServices.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s pack FOLDER | unpack ARCHIVE\n", argv[0]);
    return 2;
  }
  kovi::CUnattendedServices ui(&std::cerr);
  bool ok = false;
  if (strcmp(argv[1], "pack") == 0) ok = kovi::PackFolder(argv[2], ui);
  else if (strcmp(argv[1], "unpack") == 0) ok = kovi::UnpackArchive(argv[2], ui);
  return ok && ui.MessagesShown() == 0 ? 0 : 1;
}
