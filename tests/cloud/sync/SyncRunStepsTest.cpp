// The steps the two-way run and the image upload run share.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <thread>
#include <utility>

#include "base/core/VNError_InternalError.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/sync/SyncRunSteps.h"

namespace SyncRunStepsTest {

// A storage that cannot tell whether anything exists, for a reason of its own.
class UnsureStorage : public CountingFakeStorage {
 public:
  explicit UnsureStorage(VNErrorPtr reason) : CountingFakeStorage(CloudServerType::WebDAV), reason_(std::move(reason)) {}
  VNResult<bool> exists_with_error(const Path&) override { return reason_; }

 private:
  VNErrorPtr reason_;
};

// A storage made where one lay that went on another thread (a sync task's
// storage is released wherever its last user lets it go) names its own
// reason, not the old one's.
TEST(EnsureDataDirectory, ARootThatCannotBeCheckedNamesItsOwnStoragesReason) {
  alignas(UnsureStorage) unsigned char place[sizeof(UnsureStorage)];
  auto* first = new (place) UnsureStorage(std::make_shared<VNError_InternalError>("HTTP 401"));
  ASSERT_NE(ensure_data_directory(*first), nullptr);
  std::thread([first] { first->~UnsureStorage(); }).join();

  const VNErrorPtr reason = std::make_shared<VNError_InternalError>("HTTP 503");
  auto* second = new (place) UnsureStorage(reason);
  const VNErrorPtr error = ensure_data_directory(*second);
  second->~UnsureStorage();
  ASSERT_TRUE(dynamic_cast<const VNError_Cloud_CannotListFolderContent*>(error.get()));
  ASSERT_EQ(error->causes.size(), 1u);
  EXPECT_EQ(error->causes[0], reason);
}

}  // namespace SyncRunStepsTest
