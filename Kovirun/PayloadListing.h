// What a published magazine carries, printed for a terminal: the caption and every file.
#pragma once

namespace kovi {
// Lists the running executable's payload on standard output; 0.
int ListOwnPayload();
}  // namespace kovi
