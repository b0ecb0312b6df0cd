// Kovirun built without windows (KOVI_GUI off): lists what the magazine carries, or with
// "--verify" checks it, so a published magazine can still be checked from a terminal.
#include <string_view>

#include "Kovirun/PayloadListing.h"
#include "Kovirun/PayloadVerification.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--verify") return kovi::VerifyOwnPayload();
  return kovi::ListOwnPayload();
}
