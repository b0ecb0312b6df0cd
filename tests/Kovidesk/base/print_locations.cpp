// Prints the maker's locations as the running program sees them at start, before and after a
// change of working directory; the path tests run a copy of it from a temporary folder, also as
// another user.
#include <unistd.h>

#include <cstdio>

#include "Kovidesk/base/WorkingTree.h"

int main(int argc, char** argv) {
  auto print = [] {
    kovi::AppPaths paths = kovi::MakerLocationsAtStart();
    std::printf("%s\n%s\n%s\n%s\n%s\n", paths.BaseFolder().c_str(), paths.EditingMovie().c_str(),
                paths.PlayerStub().c_str(), paths.KoviInfoFile().c_str(),
                paths.MagazineFolder().c_str());
  };
  print();
  if (argc > 1 && chdir(argv[1]) != 0) return 2;
  print();
  return 0;
}
