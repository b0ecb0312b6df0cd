// The one loop that writes a whole buffer to a file descriptor.
#pragma once

#include <cstddef>

namespace kovi::platform {

// Writes all `size` bytes of `data` to `fd`, going on after a short write or an interrupting
// signal. A socket is written with MSG_NOSIGNAL, so that a peer that went away is a failed write
// rather than a SIGPIPE that ends the program. False on any other failure; how much was written
// then is unknown.
bool WriteAll(int fd, const void* data, size_t size);

}  // namespace kovi::platform
