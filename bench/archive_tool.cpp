// Drives the project archive from the command line for the pack/unpack and save benchmarks:
//   archive_tool pack FOLDER                   writes FOLDER.zip
//   archive_tool unpack ARCHIVE                unpacks into ARCHIVE without its extension, deletes
//   ARCHIVE archive_tool save BASE DESCRIPTION TARGET  saves the magazine described by the file
//   DESCRIPTION
//                                              from the maker installed in BASE as TARGET (.kvd)
// Messages go to standard error; the exit status is 1 when any was shown.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "Kovidesk/project/ProjectArchive.h"
#include "Kovidesk/project/ProjectFlows.h"
#include "Kovidesk/shell/MainFrameCore.h"
#include "Kovidesk/shell/UnattendedServices.h"

int main(int argc, char** argv) {
  bool save = argc == 5 && strcmp(argv[1], "save") == 0;
  if (argc != 3 && !save) {
    fprintf(stderr, "usage: %s pack FOLDER | unpack ARCHIVE | save BASE DESCRIPTION TARGET\n",
            argv[0]);
    return 2;
  }
  kovi::CUnattendedServices ui(&std::cerr);
  bool ok = false;
  if (save) {
    std::ifstream in(argv[3], std::ios::binary);
    std::stringstream description;
    description << in.rdbuf();
    std::string base = argv[2];
    if (base.empty() || base.back() != '/') base += '/';
    kovi::CMainFrameCore core(kovi::AppPaths(base), ui, ui);
    core.Project().m_strPath = argv[4];
    core.ProjectFlows().SaveProject(description.str());
    std::ifstream saved(argv[4]);
    ok = in && saved.good();
  } else if (strcmp(argv[1], "pack") == 0) {
    ok = kovi::PackFolder(argv[2], ui);
  } else if (strcmp(argv[1], "unpack") == 0) {
    ok = kovi::UnpackArchive(argv[2], ui);
  }
  return ok && ui.MessagesShown() == 0 ? 0 : 1;
}
