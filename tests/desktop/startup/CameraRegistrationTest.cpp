// The start-up registers the system camera's back end and generator factory,
// then the Daheng camera's, once per process, before the preferences load: a stored system camera is
// read back instead of being dropped as an unknown back end, and, with Qt's
// own camera service only, reported as not connected when started.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "desktop/camera/CameraBackends.h"
#include "desktop/camera/TextureGenerator_Camera_Factory_Qt.h"
#include "desktop/camera/TextureGenerator_Camera_Daheng.h"
#include "desktop/camera/TextureGenerator_Camera_Factory_Daheng.h"
#include "desktop/camera/TextureGenerator_Camera_Qt.h"
#include "desktop/startup/RunApplication.h"
#include "desktop/startup/Startup.h"
#include "desktop/support/StartupStep.h"
#include "editcore/graphics/textures/TextureGenerator_Camera_Factory.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/support/SettingsSandbox.h"
#include "media/camera/CameraBackend_Multiplexer.h"
#include "media/camera/CameraBackend_Qt.h"
#include "media/camera/CameraSpec.h"
#include "media/camera/VNError_QtCamera_NotFound.h"
#include "media/camera/daheng/CameraBackend_Daheng.h"
#include "media/camera/daheng/CameraSpec_Daheng.h"
#include "media/support/FakeDahengApi.h"
#include "base/json/JsonParser.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include "support/QtSpin.h"
#include "support/TestTranslations.h"

namespace CameraRegistrationTest {

std::shared_ptr<const CameraSpec> selected_camera(AppPreferences_Qt& prefs) {
  return prefs.camera_prefs().selected_camera;
}

template <typename Factory>
int factories_of() {
  const auto& factories = camera_texture_generator_factories();
  return int(std::count_if(factories.begin(), factories.end(), [](TextureGenerator_Camera_Factory* f) {
    return dynamic_cast<Factory*>(f) != nullptr;
  }));
}

int qt_factories() { return factories_of<TextureGenerator_Camera_Factory_Qt>(); }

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
    const VNErrorPtr error = run_init_singletons2_on_worker();
    ASSERT_EQ(error, nullptr) << error->get_full_message();
    CameraBackend_Multiplexer& multiplexer = CameraBackends::multiplexer();
    EXPECT_EQ(get_global_camera_backend(), &multiplexer) << run;
    ASSERT_EQ(multiplexer.backends.size(), 2u) << "run " << run << " added nothing more";
    EXPECT_NE(dynamic_cast<CameraBackend_Qt*>(multiplexer.backends[0]), nullptr);
    EXPECT_NE(dynamic_cast<CameraBackend_Daheng*>(multiplexer.backends[1]), nullptr);
    EXPECT_EQ(qt_factories(), 1) << run;
    EXPECT_EQ(factories_of<TextureGenerator_Camera_Factory_Daheng>(), 1) << run;
    // The Daheng factory comes after the system camera's.
    EXPECT_NE(dynamic_cast<TextureGenerator_Camera_Factory_Daheng*>(camera_texture_generator_factories().back()),
              nullptr);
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

  // The Daheng camera library is not linked: its stand-in says so, and a
  // Daheng document's picture fails at once with the same words.
  CameraBackend_Multiplexer& multiplexer = CameraBackends::multiplexer();
  VNResult<void> daheng_init = multiplexer.backends[1]->init();
  ASSERT_FALSE(daheng_init.ok());
  EXPECT_EQ(daheng_init.get_error()->get_message(), "Daheng camera error (2): 'Cannot find TL library'");
  auto daheng_listed = multiplexer.backends[1]->list_cameras();
  ASSERT_TRUE(daheng_listed.ok());
  EXPECT_TRUE(daheng_listed.value().empty());
  const nlohmann::json daheng_json = {{"backend", "daheng"}, {"id", "GX1"}, {"name", "Daheng - MER"},
                                      {"width", 1280},       {"height", 1024}};
  JsonParser parser(daheng_json, "[root]");
  auto daheng_spec = CameraSpec::create_from_json(parser, false);
  ASSERT_TRUE(daheng_spec.ok());
  ASSERT_NE(std::dynamic_pointer_cast<CameraSpec_Daheng>(daheng_spec.value()), nullptr);
  const auto daheng = create_camera_texture_generator(daheng_spec.value()->camera);
  ASSERT_NE(std::dynamic_pointer_cast<TextureGenerator_Camera_Daheng>(daheng), nullptr);
  VNResult<void> daheng_started = daheng->start_camera(daheng_spec.value());
  ASSERT_FALSE(daheng_started.ok());
  EXPECT_EQ(daheng_started.get_error()->get_message(), "Daheng camera error (2): 'Cannot find TL library'");
  {
    // With a camera library that finds one, the system cameras are listed first.
    FakeDahengApi api;
    api.devices = {FakeDahengApi::Device{"Daheng", "MER", "GX1", 1280, 1024}};
    auto listed = multiplexer.list_cameras();
    ASSERT_TRUE(listed.ok());
    ASSERT_FALSE(listed.value().empty());
    EXPECT_EQ(listed.value().back().id, "GX1");
    for (size_t i = 0; i + 1 < listed.value().size(); ++i)
      EXPECT_NE(listed.value()[i].backend, CameraBackendType::daheng) << i;
  }
  shutdown_services();
  AppPreferences_Qt::install(nullptr);
}

}  // namespace CameraRegistrationTest
