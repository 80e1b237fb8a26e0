/*
 * Gives a test its own settings store, image library and preferences, and answers the home lookup
 * and the folder chooser from the fixture. SetUp installs these process-wide and ends by loading
 * preferences from an empty store; TearDown takes them out again. store_and_load may be called
 * again during a test to replace the preferences.
 */
#include "SetupFixture.h"

#include <fstream>
#include <sstream>

#include <QSettings>

#include "desktop/library/DialogImageLibraryDirectory.h"
#include "desktop/library/ImageLibrary_Qt.h"

void SetupFixture::SetUp() {
  // Qt keeps the first settings directory it found; every test gets its own.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home(".config"));
  QSettings().clear();
  library = std::make_shared<ImageLibrary_Qt>();
  ImageLibrary::set_instance(library);
  const std::string user_home = sandbox.home().to_string();
  set_user_home_lookup([user_home] { return user_home; });
  set_image_library_directory_chooser([this](QWidget*) {
    ++chooser_runs;
    return picked;
  });
  store_and_load({});
}

void SetupFixture::TearDown() {
  set_image_library_directory_chooser(nullptr);
  set_user_home_lookup(nullptr);
  ImageLibrary::set_instance(nullptr);
  AppPreferences_Qt::install(nullptr);
}

void SetupFixture::store_and_load(const std::map<QString, QVariant>& values) {
  {
    // Adds to what is stored, so a test that needs a bare store clears it first. The block ends
    // the QSettings object before the preferences load.
    QSettings settings;
    for (const auto& [key, value] : values) settings.setValue(key, value);
  }
  prefs = std::make_shared<AppPreferences_Qt>();
  prefs->load();
  AppPreferences_Qt::install(prefs);
}

std::string SetupFixture::settings_text() const {
  // Pending changes are written out first, as the stream below reads the file itself.
  QSettings().sync();
  std::ifstream in(QSettings().fileName().toStdString());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

QVariant SetupFixture::stored(const QString& key) const {
  QSettings().sync();
  return QSettings(QSettings().fileName(), QSettings::IniFormat).value(key);
}

QString SetupFixture::home(const QString& relative) const {
  const QString root = QString::fromStdString(sandbox.home().to_string());
  return relative.isEmpty() ? root : root + "/" + relative;
}
