// "kovi-player://magazine/": the player's movie and the files of the magazine appended to the
// executable, answered from the executable's bytes without a copy of our own. "/" is the movie
// itself; a relative name is looked up by the relative-path rule, "@abs/<location>" by the
// absolute-location rule. Nothing else is reachable.
//
// Each file is checked against the magazine's digest table the first time it is served, and a
// damaged one is answered as missing. A small file, or a part of one, is checked before the
// answer; a large file asked for whole is hashed as the engine reads it, and its last bytes are
// withheld (the read fails) when it turns out damaged.
#pragma once

#include <functional>
#include <memory>
#include <span>

#include "Kovirun/PayloadIntegrity.h"
#include "Kovirun/PayloadTable.h"
#include "moviehost/MovieSource.h"

namespace kovi {

class CPayloadMovieSource final : public IMovieSource {
 public:
  // From this size on a file asked for whole is checked while it is served, not before.
  static constexpr int32_t kCheckWhileServingFrom = 1 << 20;

  // table and movie must outlive the source (both point into the player's mappings); the table is
  // loaded before: the source reads its digest table now.
  CPayloadMovieSource(const CPayloadTable& table, std::span<const uint8_t> movie);
  // Called once, at the first request by relative path (found or not): the movie gets the focus.
  void OnFirstRelativeRequest(std::function<void()> focus) { m_focus = std::move(focus); }
  // Called once, when the first damaged file is found (possibly on a thread of the engine).
  void OnDamaged(std::function<void()> damaged) { m_integrity->OnDamaged(std::move(damaged)); }
  SchemeResponse Serve(const SchemeRequest& request) override;
  const CPayloadIntegrity& Integrity() const { return *m_integrity; }

 private:
  const CPayloadTable& m_table;
  CPlayerRequests m_requests;
  std::span<const uint8_t> m_movie;
  std::function<void()> m_focus;
  // Shared with the checks of bodies still being read.
  std::shared_ptr<CPayloadIntegrity> m_integrity;
};

}  // namespace kovi
