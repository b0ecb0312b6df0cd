// What a published magazine carries, printed for a terminal: the caption and every file.
#pragma once

namespace kovi {
// Lists the running executable's payload on standard output (names escaped); 0. A magazine that
// is damaged, or a file that cannot be read, is told on standard error instead, with 1.
int ListOwnPayload();
}  // namespace kovi
