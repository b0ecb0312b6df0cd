/*
 * Answers the player's scheme requests from the payload. Serve turns the URL into a document,
 * relative or absolute request, takes the first matching entry, and either has it checked before
 * answering or attaches a CServedFileCheck that hashes the bytes as they are read. Both ways store
 * the verdict in the shared CPayloadIntegrity, so a later request for that entry needs no hashing.
 */
#include "Kovirun/PayloadMovieSource.h"

#include "moviehost/SchemeUrl.h"

namespace kovi {

namespace {

// Hashes a whole file as the engine reads it and keeps the verdict.
class CServedFileCheck final : public IBodyCheck {
 public:
  // record lies in integrity's own table, which this check keeps alive.
  CServedFileCheck(std::shared_ptr<CPayloadIntegrity> integrity, const CPayloadEntry& entry,
                   const DigestRecord& record)
      : m_integrity(std::move(integrity)), m_index(m_integrity->IndexOf(entry)), m_record(record) {}
  void Take(const uint8_t* data, size_t size) override {
    m_hash.Update(data, size);
    m_size += static_cast<int64_t>(size);
  }
  bool Finish() override {
    FileVerdict verdict =
        JudgeFile(m_record, m_size, [&] { return std::optional(m_hash.Finish()); });
    // Keeps the verdict by index, since the payload table may be gone when the reading ends.
    m_integrity->Keep(m_index, verdict);
    return verdict == FileVerdict::Whole;
  }

 private:
  // Declared before m_index, whose initialiser goes through this member because the constructor's
  // parameter has been moved from by then.
  std::shared_ptr<CPayloadIntegrity> m_integrity;
  size_t m_index;
  const DigestRecord& m_record;
  platform::Sha256 m_hash;
  int64_t m_size = 0;
};

}  // namespace

CPayloadMovieSource::CPayloadMovieSource(const CPayloadTable& table, std::span<const uint8_t> movie)
    : m_table(table),
      m_requests(table),
      m_movie(movie),
      m_integrity(std::make_shared<CPayloadIntegrity>(table)) {}

SchemeResponse CPayloadMovieSource::Serve(const SchemeRequest& request) {
  if (!IsReadMethod(request)) return MethodNotAllowedResponse();
  auto raw = RawSchemePath(request.url, kPlayerScheme, kPlayerHost);
  if (!raw) return NotFoundResponse();
  auto asked = DecodePlayerPath(*raw);
  if (!asked) return NotFoundResponse();

  // The first entry of a name answers; the bytes stay in the player's mapping.
  const CPayloadEntry* found = nullptr;
  auto take = [&](const CPayloadEntry& entry) {
    if (!found) found = &entry;
  };
  switch (asked->rule) {
    case PlayerRequest::Rule::Document:
      // The movie comes from its own span, not from an entry, so it takes no part in the digest
      // check.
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
  const uint8_t* data = found->data;
  const size_t size = static_cast<size_t>(found->size);
  // The bytes are read from the open executable rather than from its mapping (see SchemeResponse).
  std::optional<int64_t> offset = m_table.FileOffsetOf(data);

  std::optional<FileVerdict> verdict = m_integrity->Known(*found);
  const DigestRecord* record = m_integrity->RecordOf(*found);
  // A range or a HEAD does not deliver every byte, so a running hash could not cover the file.
  const bool whole = !request.range && request.method == "GET";
  if (!verdict && offset && whole && record && found->size >= kCheckWhileServingFrom) {
    SchemeResponse response =
        FileResponse(request, asked->name, data, size, nullptr, m_table.File(), *offset);
    response.bodyCheck = std::make_shared<CServedFileCheck>(m_integrity, *found, *record);
    return response;
  }
  // Small files, ranges, HEAD requests and bytes without a file offset are checked in full before
  // anything is sent.
  if (!verdict) verdict = m_integrity->Check(*found);
  if (*verdict != FileVerdict::Whole) return NotFoundResponse();
  if (!offset) return FileResponse(request, asked->name, data, size, nullptr);
  return FileResponse(request, asked->name, data, size, nullptr, m_table.File(), *offset);
}

}  // namespace kovi
