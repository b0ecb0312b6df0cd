/*
 * Chooses the start notice by testing the trailer first, so left-out entries, an unreadable digest
 * table or a directory mismatch are looked at only when the payload's end is whole.
 */
#include "Kovirun/MagazineNotice.h"

namespace kovi {

const char* NoticeAtStart(const CPayloadTable& table, const CPayloadIntegrity& integrity) {
  switch (table.Trailer()) {
    case CPayloadTable::TrailerState::NoPayload:
      return nullptr;
    case CPayloadTable::TrailerState::Damaged:
    case CPayloadTable::TrailerState::Unreadable:
      return kDamagedMagazineNotice;
    case CPayloadTable::TrailerState::Whole:
      break;
  }
  if (table.LeftOut() > 0 || integrity.Table() == CPayloadIntegrity::TableState::Unreadable ||
      integrity.DirectoryDisagrees())
    return kDamagedMagazineNotice;
  return nullptr;
}

}  // namespace kovi
