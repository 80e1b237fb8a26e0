// The value types of queued signals, as the start-up registers them.
#include <gtest/gtest.h>

#include <QMetaType>

#include "desktop/startup/RunApplication.h"

namespace MetaTypesTest {

class QueuedSignalTypes : public ::testing::TestWithParam<const char*> {};

TEST_P(QueuedSignalTypes, KnownToQtUnderExactlyTheirName) {
  register_meta_types();
  const int id = QMetaType::type(GetParam());
  ASSERT_NE(id, QMetaType::UnknownType) << GetParam();
  EXPECT_STREQ(QMetaType::typeName(id), GetParam());
  EXPECT_TRUE(QMetaType::typeFlags(id) & QMetaType::IsEnumeration) << GetParam();
  EXPECT_EQ(QMetaType::sizeOf(id), 4);
}

INSTANTIATE_TEST_SUITE_P(Enumerations, QueuedSignalTypes,
                         ::testing::Values("RemoteStorageState", "CloudServerType", "SyncAction"));

}  // namespace MetaTypesTest
