/*
 * Joins the arguments into one location and then decides about the start. The lock is tried only
 * once there is a location, so a start without a movie never takes it.
 */
#include "Kovileaf/ReaderStart.h"

namespace kovi {

std::string MovieLocationFromArguments(const std::vector<std::string>& arguments) {
  std::string location;
  for (size_t i = 1; i < arguments.size(); ++i) {
    // {"reader", "my", "book.swf"} gives "my book.swf".
    if (i > 1) location += ' ';
    location += arguments[i];
  }
  return location;
}

ReaderStart DecideReaderStart(const std::vector<std::string>& arguments,
                              platform::NamedLock& lock) {
  ReaderStart start;
  start.movie = MovieLocationFromArguments(arguments);
  if (start.movie.empty()) {
    start.refusal = kNoMovieMessage;
  } else if (!lock.TryAcquire(kReaderLockName)) {
    start.refusal = kAlreadyRunningMessage;
  }
  return start;
}

}  // namespace kovi
