#include "Kovirun/PayloadMovieSource.h"

#include "Kovidesk/flash/host/SchemeUrl.h"

namespace kovi {

CPayloadMovieSource::CPayloadMovieSource(const CPayloadTable& table, std::span<const uint8_t> movie)
    : m_table(table), m_requests(table), m_movie(movie) {}

SchemeResponse CPayloadMovieSource::Serve(const SchemeRequest& request) {
  if (!IsReadMethod(request)) return MethodNotAllowedResponse();
  auto raw = RawSchemePath(request.url, kPlayerScheme, kPlayerHost);
  if (!raw) return NotFoundResponse();
  auto asked = DecodePlayerPath(*raw);
  if (!asked) return NotFoundResponse();

  // The first entry of a name answers; the bytes stay in the player's mapping.
  const uint8_t* data = nullptr;
  size_t size = 0;
  bool found = false;
  auto take = [&](const uint8_t* entryData, int32_t entrySize) {
    if (found) return;
    found = true;
    data = entryData;
    size = static_cast<size_t>(entrySize);
  };
  switch (asked->rule) {
    case PlayerRequest::Rule::Document:
      if (m_movie.empty()) return NotFoundResponse();
      return FileResponse(request, "movie.html", m_movie.data(), m_movie.size(), nullptr);
    case PlayerRequest::Rule::Relative:
      if (m_requests.OnRelativeRequest(asked->name, take) && m_focus) m_focus();
      break;
    case PlayerRequest::Rule::Absolute:
      m_requests.OnAbsoluteRequest(asked->name, take);
      break;
  }
  if (!found) return NotFoundResponse();
  // The bytes are read from the open executable rather than from its mapping (see SchemeResponse).
  std::optional<int64_t> offset = m_table.FileOffsetOf(data);
  if (!offset) return FileResponse(request, asked->name, data, size, nullptr);
  return FileResponse(request, asked->name, data, size, nullptr, m_table.File(), *offset);
}

}  // namespace kovi
