/*
 * Starts the records' numbers at zero and manages the one raw buffer among them, the identifier of
 * CKoviSort.
 */
#include "Kovibase/KoviRecords.h"

#include <cstring>

namespace kovi {

CElementInfo::CElementInfo()
    : m_nElementType(0), m_nX(0), m_nY(0), m_nWidth(0), m_nHeight(0), m_nIndex(0) {}

CElementInfo::~CElementInfo() = default;

CKoviSort::CKoviSort() : m_pszId(nullptr) {}

CKoviSort::~CKoviSort() {
  delete[] m_pszId;
  m_pszId = nullptr;
}

void CKoviSort::SetId(const std::string& id) {
  // The copy is complete before the old buffer goes, so a failed allocation leaves the old
  // identifier intact.
  char* buffer = new char[id.size() + 1];
  std::memcpy(buffer, id.c_str(), id.size() + 1);
  delete[] m_pszId;
  m_pszId = buffer;
}

CTransformTask::CTransformTask() : m_nId(0), m_nState(0) {}

CTransformTask::~CTransformTask() = default;

}  // namespace kovi
