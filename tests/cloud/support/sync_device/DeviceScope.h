#pragma once
// Everything process-wide that one device's command uses, set for that
// device while the scope lives and put back afterwards, so that the devices
// of a test can run one after the other in one process as each would in a
// fresh sync_device process of its own:
//  - HOME and TMPDIR, Qt's standard locations (test mode) and QSettings'
//    user paths below that HOME, the installed AppDirectories over it (the
//    settings and cloud-server directories), and the configuration
//    registry (the preferences files) read afresh from there: a SettingsSandbox;
//  - the application's organisation and name, which place those directories;
//  - the installed image library (also the change broadcaster, and the path
//    locks' since their first use): the test library with the device's
//    root; afterwards no root, and no purge's final removal kept on it;
//  - the entity cache (DataCache), emptied before and after;
//  - the translation pool with the built-in texts (ScopedCloudTexts);
//  - the credential store: none, and for a sync a fake one of the scope's
//    own (secure_store), which takes the WebDAV password;
//  - the preferences of the lower layers (BasePreferences,
//    EditCorePreferences) and the platform Environment: none, as in a fresh
//    sync_device, the test's own put back afterwards (AppPreferences, which
//    cannot be handed back, the test programs never keep installed);
//  - the random generators of names and entity ids: fresh ones seeded from
//    the system, as a process starts with; the test's own put back after
//    (the stored-text codec's own generator lives on: it draws only the
//    keys of stored files, as unforeseeable either way);
//  - the variables of the step's environment ("NAME=value", such as
//    VINDRAL_SYNC_VANISH or VINDRAL_TEST_WEBDAV_PASSWORD), set and put back;
//  - the sync states: the registry read afresh from the device's
//    cloud-server directory and following the library; cleared afterwards;
//  - the library's tree time (CurrentDirectoryTreeModificationTimestamp),
//    kept in memory per root: dropped afterwards, so that the next use reads
//    its file.
// The storage factory, the current remote storage, a two-way syncer of its
// own and the runner's access token belong to a sync run: DeviceCommand
// installs them and removes them after it; the runner itself
// (SyncerBackgroundProcess) lives on idle between runs, as in the program,
// and each run closes the list of incomplete server files. Left as they
// are: the counter in the names of temporary files (they stay unique) and
// the crash log's context.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/core/Path.h"
#include "library/support/FakeSecurePreferences.h"

class BasePreferences;
class EditCorePreferences;
class Environment;
class RandomGenerator;
class ScopedCloudTexts;
class SettingsSandbox;

class DeviceScope {
 public:
  // home: the device's settings HOME (made when missing); library: its
  // library root (made when missing); env: "NAME=value" entries.
  DeviceScope(const Path& home, const Path& library, const std::vector<std::string>& env);
  ~DeviceScope();
  DeviceScope(const DeviceScope&) = delete;
  DeviceScope& operator=(const DeviceScope&) = delete;

  // The credential store a sync installs.
  FakeSecurePreferences secure_store;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> old_env_;  // name, value before
  std::string old_organization_, old_application_;
  std::unique_ptr<SettingsSandbox> settings_;
  std::unique_ptr<ScopedCloudTexts> texts_;
  std::shared_ptr<RandomGenerator> old_names_, old_entity_ids_;
  std::shared_ptr<BasePreferences> old_base_prefs_;
  std::shared_ptr<EditCorePreferences> old_editcore_prefs_;
  std::shared_ptr<Environment> old_environment_;
};
