// The reason phrase sent with an HTTP status, for the statuses the movie schemes and the browser
// fallback answer with.
#pragma once

namespace kovi {

// "Not Found" for 404; "Error" for a status neither of them sends.
const char* HttpReason(int status);

}  // namespace kovi
