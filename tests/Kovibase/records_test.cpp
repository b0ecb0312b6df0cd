#include <gtest/gtest.h>

#include <memory>

#include "Kovibase/KoviRecords.h"

using namespace kovi;

TEST(RecordsTest, FreshRecordsAreZeroAndEmpty) {
  CElementInfo element;
  EXPECT_EQ(element.m_nElementType, 0);
  EXPECT_EQ(element.m_nX | element.m_nY | element.m_nWidth | element.m_nHeight | element.m_nIndex,
            0);
  EXPECT_TRUE(element.m_strElementName.empty() && element.m_strMetadataIdentifier.empty() &&
              element.m_strReserve.empty());

  CKoviSort sort;
  EXPECT_EQ(sort.m_pszId, nullptr);
  EXPECT_TRUE(sort.m_strName.empty() && sort.m_strParentId.empty());

  CTransformTask task;
  EXPECT_EQ(task.m_nId, 0);
  EXPECT_EQ(task.m_nState, 0);
  EXPECT_TRUE(task.m_strSource.empty() && task.m_strTarget.empty());
}

TEST(RecordsTest, SortOwnsItsIdentifierBuffer) {
  // Deleting through the base pointer with and without a buffer; the sanitizer build catches a
  // double free or a leak here.
  std::unique_ptr<CKoviSort> empty = std::make_unique<CKoviSort>();
  empty.reset();

  auto sort = std::make_unique<CKoviSort>();
  sort->SetId("0123456789ABCDEF0123456789ABCDEF");
  sort->SetId("FEDCBA9876543210FEDCBA9876543210");  // replacing frees the old buffer
  EXPECT_STREQ(sort->m_pszId, "FEDCBA9876543210FEDCBA9876543210");
}
