#include "desktop/support/ShellFixture.h"

#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/BuiltinDesktopTexts.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include <QSettings>

#include "desktop/audio/SoundPlayback.h"
#include "desktop/mainwindow/SyncBusy.h"
#include "editcore/document/VNMFile.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/support/FakeAnnotationBundle.h"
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
}

ShellFixture::~ShellFixture() {
  set_error_sink(nullptr);
  set_message_sink(nullptr);
  set_sound_sink(nullptr);
  set_sync_busy_query(nullptr);
  AppPreferences_Qt::install(nullptr);
}

std::shared_ptr<EditCoreContext> ShellFixture::make_context(const std::string& title, bool loaded) {
  auto bundle = std::make_shared<FakeAnnotationBundle>(sandbox.home() / title);
  bundle->title = title;
  if (loaded) bundle->annotation = std::make_shared<VNMFile>();
  auto context = std::make_shared<EditCoreContext>(EditCoreContext::Mode_Editor);
  (void)context->open_data_bundle(bundle);
  auto element = std::make_shared<TestElement>();
  element->points = {GPoint(0, 0), GPoint(10, 5)};
  context->get_editcore()->add_element(element);
  context->get_editcore()->get_undo_history().mark_saved();
  return context;
}
