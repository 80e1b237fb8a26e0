// The start-up registers the system camera's back end and generator factory
// once per process, before the preferences load: a stored system camera is
// read back instead of being dropped as an unknown back end, and, with Qt's
// own camera service only, reported as not connected when started.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "desktop/camera/CameraBackends.h"
#include "desktop/camera/TextureGenerator_Camera_Factory_Qt.h"
#include "desktop/camera/TextureGenerator_Camera_Qt.h"
#include "desktop/startup/RunApplication.h"
#include "desktop/startup/Startup.h"
#include "editcore/graphics/textures/TextureGenerator_Camera_Factory.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/support/SettingsSandbox.h"
#include "media/camera/CameraBackend_Multiplexer.h"
#include "media/camera/CameraBackend_Qt.h"
#include "media/camera/CameraSpec.h"
#include "media/camera/VNError_QtCamera_NotFound.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include "support/QtSpin.h"
#include "support/TestTranslations.h"

namespace CameraRegistrationTest {

// The start-up step as the splash runs it: on a worker, the GUI thread serving it.
VNErrorPtr run_init_singletons2() {
  std::atomic<bool> done{false};
  VNErrorPtr result;
  std::thread worker([&] {
    result = init_singletons2();
    done = true;
  });
  EXPECT_TRUE(spin_until([&] { return done.load(); }, 120000));
  worker.join();
  return result;
}

std::shared_ptr<const CameraSpec> selected_camera(AppPreferences_Qt& prefs) {
  return prefs.camera_prefs().selected_camera;
}

int qt_factories() {
  const auto& factories = camera_texture_generator_factories();
  return int(std::count_if(factories.begin(), factories.end(), [](TextureGenerator_Camera_Factory* f) {
    return dynamic_cast<TextureGenerator_Camera_Factory_Qt*>(f) != nullptr;
  }));
}

TEST(CameraRegistration, AStoredSystemCameraSurvivesStartUpsThatRegisterOnce) {
  SettingsSandbox sandbox;
  ConfigFileRegistry& registry = ConfigFileRegistry::get_instance();
  ASSERT_TRUE(registry.load_all().ok());
  const nlohmann::json stored = {{"backend", "qt-linux"}, {"id", "/dev/video4"}, {"name", "Desk camera"},
                                 {"width", 1280},         {"height", 720},      {"framerate", 30.0}};
  ASSERT_TRUE(registry.write_section("preferences", {{"camera", {{"selected-camera", stored}}}}).ok());
  ASSERT_EQ(get_global_camera_backend(), nullptr) << "nothing registered before the start-up";
  auto prefs = std::make_shared<AppPreferences_Qt>();
  AppPreferences_Qt::install(prefs);

  for (int run = 1; run <= 2; ++run) {
    const VNErrorPtr error = run_init_singletons2();
    ASSERT_EQ(error, nullptr) << error->get_full_message();
    CameraBackend_Multiplexer& multiplexer = CameraBackends::multiplexer();
    EXPECT_EQ(get_global_camera_backend(), &multiplexer) << run;
    ASSERT_EQ(multiplexer.backends.size(), 1u) << "run " << run << " added nothing more";
    EXPECT_NE(dynamic_cast<CameraBackend_Qt*>(multiplexer.backends[0]), nullptr);
    EXPECT_EQ(qt_factories(), 1) << run;
    const auto selected = prefs->camera_prefs().selected_camera;
    ASSERT_NE(selected, nullptr) << "run " << run << ": the stored camera was read back";
    EXPECT_EQ(selected->writeJson(false), stored);
  }
  // Qt's own camera service (no test camera here) has no such camera.
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  const auto generator = create_camera_texture_generator(selected_camera(*prefs)->camera);
  ASSERT_NE(std::dynamic_pointer_cast<TextureGenerator_Camera_Qt>(generator), nullptr);
  VNResult<void> started = generator->start_camera(selected_camera(*prefs));
  ASSERT_FALSE(started.ok());
  EXPECT_NE(dynamic_cast<const VNError_QtCamera_NotFound*>(started.get_error().get()), nullptr);
  EXPECT_EQ(started.get_error()->get_message(), "Camera with name 'Desk camera' is not connected.");
  shutdown_services();
  AppPreferences_Qt::install(nullptr);
}

}  // namespace CameraRegistrationTest
