// The start-up installs the program's storage factory once the image library
// and the sync states exist, and the sync tasks' servers are read through it.

#include <gtest/gtest.h>

#include "cloud/storage/RemoteStorageFactory.h"
#include "desktop/cloud/RemoteStorageFactory_Qt.h"
#include "desktop/startup/RunApplication.h"
#include "desktop/support/StartupStep.h"
#include "library/storage/ImageLibrary.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/support/SettingsSandbox.h"

namespace StorageFactoryStartupTest {

TEST(StorageFactoryStartup, TheOneStaticFactoryIsInstalledForTheWholeRun) {
  SettingsSandbox sandbox;
  ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
  auto prefs = std::make_shared<AppPreferences_Qt>();
  AppPreferences_Qt::install(prefs);
  RemoteStorageFactory::set_instance(nullptr);

  for (int run = 1; run <= 2; ++run) {
    const VNErrorPtr error = run_init_singletons2_on_worker();
    ASSERT_EQ(error, nullptr) << error->get_full_message();
    ASSERT_NE(ImageLibrary::get_instance(), nullptr);
    EXPECT_EQ(RemoteStorageFactory::get_instance(), &RemoteStorageFactory_Qt::get_static_instance()) << run;
  }
  shutdown_services();
  AppPreferences_Qt::install(nullptr);
}

}  // namespace StorageFactoryStartupTest
