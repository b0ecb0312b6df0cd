// "kovi-player://magazine/": the player's movie and the files of the magazine appended to the
// executable, answered from the executable's bytes without a copy of our own. "/" is the movie
// itself; a relative name is looked up by the relative-path rule, "@abs/<location>" by the
// absolute-location rule. Nothing else is reachable.
#pragma once

#include <functional>
#include <memory>
#include <span>

#include "Kovidesk/flash/host/MovieSource.h"
#include "Kovirun/PayloadTable.h"

namespace kovi {

class CPayloadMovieSource final : public IMovieSource {
 public:
  // table and movie must outlive the source (both point into the player's mappings).
  CPayloadMovieSource(const CPayloadTable& table, std::span<const uint8_t> movie);
  // Called once, at the first request by relative path (found or not): the movie gets the focus.
  void OnFirstRelativeRequest(std::function<void()> focus) { m_focus = std::move(focus); }
  SchemeResponse Serve(const SchemeRequest& request) override;

 private:
  const CPayloadTable& m_table;
  CPlayerRequests m_requests;
  std::span<const uint8_t> m_movie;
  std::function<void()> m_focus;
};

}  // namespace kovi
