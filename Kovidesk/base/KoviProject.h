// The maker's one record of the magazine being saved, published or handed off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/MagazineFormat.h"

namespace kovi {

class CKoviProject {
 public:
  std::string m_strPath;        // the magazine published: as named for the release, then written
  std::string m_strCategoryId;  // second-level category chosen at publish time
  std::string m_strIntroduction;
  std::string m_strLanguage;              // language tag chosen at publish time, empty: guessed
  std::string m_strCoverPicturePath;      // cover picture of the last release
  std::string m_strPayloadRoot;           // staging folder while a release appends files
  std::vector<DirectoryEntry> m_entries;  // directory of the last release, in append order
  std::string m_strIconPath;              // ".ico" chosen at publish time, empty for none
  int32_t m_nBookId = -1;
  std::string m_strSaveTime;     // sent in the hand-off; nothing sets it
  int64_t m_hClientWindow = 0;   // the online client's window, 0 for none
  std::string m_strDescription;  // last description received from the editing movie
  std::string m_strAuthorName;
};

}  // namespace kovi
