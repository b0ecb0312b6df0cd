/*
 * Judges payload files against the digest table carried among them and remembers one verdict per
 * entry. The constructor finds and parses the table; Check asks Known first, and an entry without
 * a verdict goes through Judge, which compares it with its record, and Keep, which stores the
 * result. One mutex guards the verdicts and the listener, but it is not held while hashing, so two
 * threads may judge the same entry and the first verdict kept stands.
 */
#include "Kovirun/PayloadIntegrity.h"

#include <cstring>
#include <set>

namespace kovi {

CPayloadIntegrity::CPayloadIntegrity(const CPayloadTable& payload) : m_payload(payload) {
  m_verdicts->byEntry.resize(payload.Entries().size());
  for (const auto& entry : payload.Entries()) {
    if (entry.name != kDigestTableName) continue;
    auto parsed = ParseDigestTable(
        {reinterpret_cast<const char*>(entry.data), static_cast<size_t>(entry.size)});
    m_state = parsed ? TableState::Present : TableState::Unreadable;
    if (parsed) m_table = std::move(*parsed);
    break;
  }
}

// The entry must be a reference into the payload's own array; for a copy the pointer difference
// means nothing.
size_t CPayloadIntegrity::IndexOf(const CPayloadEntry& entry) const {
  return static_cast<size_t>(&entry - m_payload.Entries().data());
}

const DigestRecord* CPayloadIntegrity::RecordOf(const CPayloadEntry& entry) const {
  auto found = m_table.find(std::string_view(entry.name));
  return found == m_table.end() ? nullptr : &found->second;
}

std::optional<FileVerdict> CPayloadIntegrity::Known(const CPayloadEntry& entry) const {
  if (m_state != TableState::Present || entry.name == kDigestTableName) return FileVerdict::Whole;
  std::lock_guard hold(m_verdicts->lock);
  return m_verdicts->byEntry[IndexOf(entry)];
}

FileVerdict CPayloadIntegrity::Judge(const CPayloadEntry& entry) const {
  const DigestRecord* record = RecordOf(entry);
  if (record == nullptr) return FileVerdict::NotListed;
  // The digest is passed as a callable, so the file is read only if JudgeFile asks for it.
  return JudgeFile(*record, entry.size, [&]() -> std::optional<platform::Sha256Digest> {
    // Read from the file rather than the mapping: first touching every page of a large mapping
    // costs more than copying from the page cache.
    std::optional<int64_t> offset = m_payload.FileOffsetOf(entry.data);
    if (offset && m_payload.File())
      return platform::Sha256OfFileRange(m_payload.File()->Descriptor(), *offset, entry.size);
    return platform::Sha256Of(entry.data, static_cast<size_t>(entry.size));
  });
}

FileVerdict CPayloadIntegrity::Check(const CPayloadEntry& entry) {
  if (auto known = Known(entry)) return *known;
  FileVerdict verdict = Judge(entry);
  Keep(IndexOf(entry), verdict);
  return verdict;
}

void CPayloadIntegrity::Keep(size_t index, FileVerdict verdict) {
  {
    std::lock_guard hold(m_verdicts->lock);
    if (index >= m_verdicts->byEntry.size()) return;
    auto& kept = m_verdicts->byEntry[index];
    if (kept) return;
    kept = verdict;
  }
  // Called after the lock is released, because TellDamaged takes the same mutex, which is not
  // recursive.
  if (verdict != FileVerdict::Whole) TellDamaged();
}

void CPayloadIntegrity::OnDamaged(std::function<void()> listener) {
  {
    std::lock_guard hold(m_verdicts->lock);
    m_verdicts->damaged = std::move(listener);
  }
  // An unreadable table was found in the constructor, before any listener could be set, so it is
  // told here.
  if (m_state == TableState::Unreadable) TellDamaged();
}

void CPayloadIntegrity::TellDamaged() {
  std::function<void()> tell;
  {
    std::lock_guard hold(m_verdicts->lock);
    if (m_verdicts->told || !m_verdicts->damaged) return;
    m_verdicts->told = true;
    tell = m_verdicts->damaged;
  }
  // Runs a copy outside the lock, so the listener may call back into this object; told is already
  // set, which keeps a second thread from calling it too.
  tell();
}

bool CPayloadIntegrity::DirectoryDisagrees() const {
  if (m_state != TableState::Present) return false;
  size_t listed = 0;
  std::set<std::string_view> present;
  for (const auto& entry : m_payload.Entries()) {
    if (entry.name == kDigestTableName) continue;
    if (!m_table.contains(std::string_view(entry.name))) return true;
    // Repeated names count once: a directory of a, b, b against a table of a, b, c gives 2 against
    // 3, a disagreement.
    if (present.insert(entry.name).second) ++listed;
  }
  return listed != m_table.size();
}

std::vector<PayloadFileCheck> CPayloadIntegrity::CheckAll() {
  std::vector<PayloadFileCheck> checks;
  std::set<std::string, std::less<>> present;
  for (const auto& entry : m_payload.Entries()) {
    if (entry.name == kDigestTableName) continue;
    present.insert(entry.name);
    checks.push_back({entry.name, Check(entry)});
  }
  for (const auto& [name, record] : m_table)
    if (!present.contains(name)) checks.push_back({name, FileVerdict::Missing});
  return checks;
}

}  // namespace kovi
