// The record classes the maker's parts exchange. They live in the shared library libKovibase so
// that a record made on one side of a library boundary can be deleted on the other.
#pragma once

#include <cstdint>
#include <string>

#define KOVIBASE_API __attribute__((visibility("default")))

namespace kovi {

// One element of a page template, as listed in the template editor.
class KOVIBASE_API CElementInfo {
 public:
  CElementInfo();
  virtual ~CElementInfo();

  int32_t m_nElementType;
  std::string m_strElementName;
  std::string m_strMetadataIdentifier;
  int32_t m_nX;
  int32_t m_nY;
  int32_t m_nWidth;
  int32_t m_nHeight;
  int32_t m_nIndex;
  std::string m_strReserve;
};

// One category of the publishing catalogue. Owns its identifier buffer.
class KOVIBASE_API CKoviSort {
 public:
  CKoviSort();
  virtual ~CKoviSort();
  CKoviSort(const CKoviSort&) = delete;
  CKoviSort& operator=(const CKoviSort&) = delete;

  // Replaces the identifier buffer with a copy of id (length + 1 bytes).
  void SetId(const std::string& id);

  std::string m_strName;
  char* m_pszId;
  std::string m_strParentId;
};

// One media conversion job, handed by address to the worker thread.
class KOVIBASE_API CTransformTask {
 public:
  CTransformTask();
  virtual ~CTransformTask();

  int32_t m_nId;
  std::string m_strSource;
  std::string m_strTarget;
  int32_t m_nState;
};

}  // namespace kovi
