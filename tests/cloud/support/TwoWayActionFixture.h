#pragma once
// The fixture of the two-way action tests over a real file-system storage:
// a sync sandbox whose storage is wrapped in a counting fake (which fails
// the calls a case scripts), the run's sync state, the open list of
// unfinished uploads, two tree builders and a pool to plan them in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/support/SyncTreeBuilder.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/twoway/SyncActionPool.h"

class TwoWayActionFixture : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;
  // The state of the current storage and library root (the key names both).
  void refresh_state();
  // Plans the two trees with both delete options on.
  void plan();
  // The record whose subject entity has path (a failure when none has).
  TwoWaySyncAction& record_of(const std::string& path);

  SyncSandbox sandbox;
  std::shared_ptr<CountingFakeStorage> counting = std::make_shared<CountingFakeStorage>(CloudServerType::Filesystem);
  std::shared_ptr<SyncStateDatabase> state;
  SyncTreeBuilder local, remote;
  SyncActionPool pool;
};
