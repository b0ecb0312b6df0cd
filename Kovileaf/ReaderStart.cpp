/*
 * Decides on a start in a fixed order: a location must be given, then it must name a known kind of
 * movie, and the lock is tried last, so a bad location never takes it.
 */
#include "Kovileaf/ReaderStart.h"

#include "language/PrintableText.h"
#include "moviehost/MovieLocation.h"

namespace kovi {

std::string MovieLocationFromArguments(const std::vector<std::string>& arguments) {
  std::string location;
  // A path typed without quotes is put together again: the words My and book.swf give "My
  // book.swf".
  for (size_t i = 1; i < arguments.size(); ++i) {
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
    start.refusal = Tr(kNoMovieMessage);
  } else if (auto plan = PlanMovieLoad(start.movie, "");
             !plan || plan->kind == MovieKind::Unknown) {
    start.refusal = Filled(Tr(kNotAMovieMessage), {{"{movie}", Printable(start.movie)}});
  } else if (!lock.TryAcquire(kReaderLockName)) {
    start.refusal = Tr(kAlreadyRunningMessage);
  }
  return start;
}

}  // namespace kovi
