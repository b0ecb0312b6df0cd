// An opt-in trace of the player's start, for timing it from outside: with KOVIRUN_TRACE set in
// the environment (read once, at the first use), the player prints one line to standard error
// when it answers its first request (the movie), when it answers the first file of the magazine,
// and when the movie says its cover is drawn ("koviDrawn"):
//   kovirun-trace <wall clock, ns since the epoch> <first-request|first-file|drawn> [url]
// Unset, nothing is wrapped and nothing is printed.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "moviehost/MovieSource.h"

namespace kovi {

bool StartTraceEnabled();
void PrintStartTrace(std::string_view what, std::string_view detail = {});

// Answers as `inner` does and traces the first answered request and the first answered file
// other than the movie at `movieUrl`.
class CStartTraceSource final : public IMovieSource {
 public:
  CStartTraceSource(std::shared_ptr<IMovieSource> inner, std::string movieUrl)
      : m_inner(std::move(inner)), m_movieUrl(std::move(movieUrl)) {}
  SchemeResponse Serve(const SchemeRequest& request) override;

 private:
  std::shared_ptr<IMovieSource> m_inner;
  std::string m_movieUrl;
  std::atomic<bool> m_bFirstRequest{false};
  std::atomic<bool> m_bFirstFile{false};
};

}  // namespace kovi
