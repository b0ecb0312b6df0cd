// Whether the files of the payload are the ones that were published: each is checked against the
// magazine's digest table (format/MagazineDigests.h) once, and its verdict kept. A magazine
// published before the table existed has nothing to check against; its files play as they are.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Kovirun/PayloadTable.h"
#include "format/MagazineDigests.h"

namespace kovi {

struct PayloadFileCheck {
  std::string name;
  FileVerdict verdict = FileVerdict::Whole;
};

class CPayloadIntegrity {
 public:
  enum class TableState { Absent, Unreadable, Present };

  // payload must outlive this object.
  explicit CPayloadIntegrity(const CPayloadTable& payload);

  TableState Table() const { return m_state; }

  // The verdict found for the entry, nullopt while it is unchecked. Without a readable table
  // every entry counts as whole.
  std::optional<FileVerdict> Known(const CPayloadEntry& entry) const;
  // Checks the entry now unless it was checked before; its verdict.
  FileVerdict Check(const CPayloadEntry& entry);
  // What the table records for the entry (nullptr: not listed, or no table).
  const DigestRecord* RecordOf(const CPayloadEntry& entry) const;
  // The entry's place in the payload's table.
  size_t IndexOf(const CPayloadEntry& entry) const;
  // Keeps the verdict of a check made elsewhere (one made while the entry was served), for the
  // entry at index; it needs nothing of the payload's table, which may be gone by then. The first
  // verdict that is not Whole tells the damage listener.
  void Keep(size_t index, FileVerdict verdict);

  // Called once, at the first damage found (a file, or an unreadable table).
  void OnDamaged(std::function<void()> listener);

  // Whether the directory and a readable table disagree about which files there are: the table
  // lists one the directory does not give, or the directory one the table does not list. Found
  // by the names alone, without reading any file.
  bool DirectoryDisagrees() const;

  // Every file of the directory in order, then those of the table the directory lacks. Files
  // found damaged before are not read again.
  std::vector<PayloadFileCheck> CheckAll();

 private:
  struct Verdicts {
    std::mutex lock;
    std::vector<std::optional<FileVerdict>> byEntry;
    std::function<void()> damaged;
    bool told = false;
  };
  FileVerdict Judge(const CPayloadEntry& entry) const;
  void TellDamaged();

  const CPayloadTable& m_payload;
  TableState m_state = TableState::Absent;
  DigestTable m_table;
  std::shared_ptr<Verdicts> m_verdicts = std::make_shared<Verdicts>();
};

}  // namespace kovi
