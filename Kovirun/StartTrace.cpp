/*
 * Prints time-stamped lines about the player's start and wraps a movie source to catch its first
 * answers.
 */
#include "Kovirun/StartTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace kovi {

bool StartTraceEnabled() {
  // A local static is initialised once even when several threads ask together; an empty value
  // counts as unset.
  static const bool enabled = [] {
    const char* value = std::getenv("KOVIRUN_TRACE");
    return value && *value;
  }();
  return enabled;
}

void PrintStartTrace(std::string_view what, std::string_view detail) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  // A string_view need not end in a zero, so its length goes along as the precision.
  std::fprintf(stderr, "kovirun-trace %lld %.*s%s%.*s\n", ns, static_cast<int>(what.size()),
               what.data(), detail.empty() ? "" : " ", static_cast<int>(detail.size()),
               detail.data());
  std::fflush(stderr);
}

SchemeResponse CStartTraceSource::Serve(const SchemeRequest& request) {
  SchemeResponse response = m_inner->Serve(request);
  const bool answered = response.status == 200 || response.status == 206;
  // exchange() returns the old value, so of several threads one prints; testing answered first
  // keeps a failed request from using up the flag.
  if (answered && !m_bFirstRequest.exchange(true)) PrintStartTrace("first-request", request.url);
  if (answered && request.url != m_movieUrl && !m_bFirstFile.exchange(true))
    PrintStartTrace("first-file", request.url);
  return response;
}

}  // namespace kovi
