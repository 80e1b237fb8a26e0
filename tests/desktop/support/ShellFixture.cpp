#include "desktop/support/ShellFixture.h"

#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/BuiltinDesktopTexts.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include <QImage>
#include <QSettings>
#include <filesystem>

#include "desktop/audio/SoundPlayback.h"
#include "desktop/editor/ImageEditingContext.h"
#include "editcore/editor/EditCore.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/support/TestImageLibrary.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/support/TestElement.h"

ShellFixture::ShellFixture() {
  register_core_texts(translations.pool());
  register_desktop_texts(translations.pool());
  register_error_texts(translations.pool());
  register_test_element_classes();
  // Qt keeps the store's file per process: every test starts empty.
  QSettings().clear();
  prefs = std::make_shared<AppPreferences_Qt>();
  AppPreferences_Qt::install(prefs);
  set_error_sink([this](const VNErrorPtr& e, const std::string&) { errors.push_back(e); });
  set_message_sink([this](MessageKind k, const std::string& t) { messages.emplace_back(k, t); });
  set_sound_sink([this](const std::string& name) { sounds.push_back(name); });
  DataCache::get_instance().remove_subtree(Path());
  TestImageLibrary::install().set_root(library_root());
  std::filesystem::create_directories(library_root().to_string());
}

ShellFixture::~ShellFixture() {
  set_error_sink(nullptr);
  set_message_sink(nullptr);
  set_sound_sink(nullptr);
  AppPreferences_Qt::install(nullptr);
  DataCache::get_instance().remove_subtree(Path());
}

std::shared_ptr<DataBundle> ShellFixture::library_bundle(const std::string& name) {
  const Path photo = sandbox.home() / (name + ".jpg");
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  image.save(QString::fromStdString(photo.to_string()), "JPEG");
  CreateDataBundleLogic logic;
  logic.mode = CreateDataBundleLogic::at_path;
  logic.target_path = (library_root() / name).to_string();
  auto made = logic.import_image_file(photo.to_string(), name);
  return made.ok() ? made.value() : nullptr;
}

std::shared_ptr<ImageEditingContext> ShellFixture::make_context(const std::string& title, bool library) {
  auto context = std::make_shared<ImageEditingContext>();
  if (library) {
    (void)context->open_data_bundle(library_bundle(title));
  } else {
    const Path photo = sandbox.home() / (title + ".jpg");
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    image.save(QString::fromStdString(photo.to_string()), "JPEG");
    (void)context->open_image_file(photo.to_string());
  }
  auto element = std::make_shared<TestElement>();
  element->points = {GPoint(0, 0), GPoint(10, 5)};
  const std::shared_ptr<EditCore>& core = context->get_editing_context()->get_editcore();
  core->add_element(element);
  core->get_undo_history().mark_saved();
  return context;
}
