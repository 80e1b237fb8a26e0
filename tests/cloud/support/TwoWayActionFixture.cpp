#include "cloud/support/TwoWayActionFixture.h"

#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/sync/IncompleteServerFiles.h"
#include "cloud/sync/SyncerOptions.h"
#include "library/prefs/CompanyAccessSnapshot.h"

void TwoWayActionFixture::SetUp() {
  counting->inner = sandbox.storage();
  counting->storage_id = "test-storage";
  set_current_remote_storage(counting);
  refresh_state();
  IncompleteServerFiles::open();
}

void TwoWayActionFixture::TearDown() {
  IncompleteServerFiles::close();
  set_current_remote_storage(sandbox.storage());
}

void TwoWayActionFixture::refresh_state() {
  state = SyncStateDatabase::get_sync_state(*SyncStateDatabase::get_currently_active_sync_state_hash(),
                                            SyncModule::TwoWay);
}

void TwoWayActionFixture::plan() {
  TwoWaySyncerOptions options;
  options.delete_local = true;
  options.delete_remote = true;
  pool.create_actions(local.tree(), remote.tree(), state, options, CompanyAccessSnapshot());
}

TwoWaySyncAction& TwoWayActionFixture::record_of(const std::string& path) {
  for (TwoWaySyncAction& a : pool.get_actions())
    if (a.get_subject_path() == Path(path)) return a;
  ADD_FAILURE() << path;
  return pool.get_actions()[0];
}
