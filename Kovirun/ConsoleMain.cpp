// Kovirun built without windows (KOVI_GUI off): lists what the magazine carries, so a published
// magazine can still be checked from a terminal.
#include "Kovirun/PayloadListing.h"

int main() { return kovi::ListOwnPayload(); }
