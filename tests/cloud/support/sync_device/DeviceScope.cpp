/*
 * Swaps the process-wide state for one device's in the constructor, keeping the old values in
 * members, and puts it back in the destructor. Settings come first, then the library root, then
 * the sync states that depend on both; teardown starts with the sync states and ends with the
 * environment variables. Scopes must therefore not overlap except when strictly nested.
 */
#include "DeviceScope.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include <QCoreApplication>

#include "base/core/BasePreferences.h"
#include "base/core/RandomGenerator.h"
#include "base/platform/Environment.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/sync/CurrentDirectoryTreeModificationTimestamp.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "library/prefs/SecurePreferences.h"
#include "library/storage/DataCache.h"
#include "library/support/SettingsSandbox.h"
#include "library/support/TestImageLibrary.h"

DeviceScope::DeviceScope(const Path& home, const Path& library, const std::vector<std::string>& env) {
  for (const std::string& entry : env) {
    const size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = entry.substr(0, equals);
    const char* before = std::getenv(name.c_str());
    // Recorded before setenv, which may invalidate the pointer from getenv. nullopt marks a
    // variable that was not set, as distinct from an empty one.
    old_env_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
    // The value is everything after the first "=": "A=b=c" sets A to "b=c".
    setenv(name.c_str(), entry.c_str() + equals + 1, 1);
  }
  old_organization_ = QCoreApplication::organizationName().toStdString();
  old_application_ = QCoreApplication::applicationName().toStdString();
  // Set before the sandbox is made, since these names place the settings directories.
  QCoreApplication::setOrganizationName("VindralTest");
  QCoreApplication::setApplicationName("vindral-tests");
  settings_ = std::make_unique<SettingsSandbox>(home);
  texts_ = std::make_unique<ScopedCloudTexts>();
  old_names_ = RandomGenerator::set_names(std::make_shared<RandomGenerator>());
  old_entity_ids_ = RandomGenerator::set_entity_ids(std::make_shared<RandomGenerator>());
  old_base_prefs_ = BasePreferences::get_instance();
  BasePreferences::set_instance(nullptr);
  old_editcore_prefs_ = EditCorePreferences::get_instance();
  EditCorePreferences::set_instance(nullptr);
  old_environment_ = Environment::get_instance();
  Environment::set_instance(nullptr);
  // The credential store is a sync's (DeviceCommand installs it): none before.
  set_secure_preferences(nullptr);
  std::filesystem::create_directories(library.to_string());
  DataCache::get_instance().remove_subtree(Path());
  TestImageLibrary::install().set_root(library);
  // The sync states follow the library's changes, as in the program.
  SyncStateDatabase::clear_registry();
  // Needs the settings directories and the library root in place, so it comes last.
  SyncStateDatabase::init();
}

DeviceScope::~DeviceScope() {
  // The sync states go before the root changes, so that they no longer follow the library when it
  // does.
  SyncStateDatabase::clear_registry();
  TestImageLibrary& library = TestImageLibrary::install();
  library.set_final_removal(nullptr);
  library.set_root(Path(), 0);
  // The tree time is kept for the root it was read for: under no root it
  // is that of the empty path, and the next device's root reads its file.
  (void)CurrentDirectoryTreeModificationTimestamp::get_instance();
  DataCache::get_instance().remove_subtree(Path());
  set_secure_preferences(nullptr);
  Environment::set_instance(old_environment_);
  EditCorePreferences::set_instance(old_editcore_prefs_);
  BasePreferences::set_instance(old_base_prefs_);
  RandomGenerator::set_entity_ids(old_entity_ids_);
  RandomGenerator::set_names(old_names_);
  texts_.reset();
  settings_.reset();
  QCoreApplication::setApplicationName(QString::fromStdString(old_application_));
  QCoreApplication::setOrganizationName(QString::fromStdString(old_organization_));
  // Backwards, for a name given twice: with A unset, "A=1" and "A=2" record none and then "1";
  // undoing sets "1" first and then unsets A.
  for (auto it = old_env_.rbegin(); it != old_env_.rend(); ++it) {
    if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
    else unsetenv(it->first.c_str());
  }
}
