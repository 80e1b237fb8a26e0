/*
 * Brings up the global pool at start-up and selects the first language. The catalogue directory is
 * added before a language is selected, because adding one drops loaded catalogues. The language
 * comes from the preferences if they exist, otherwise from the system.
 */
#include "base/i18n/TranslationSetup.h"

#include <cstdlib>
#include <string>

#include "base/core/BasePreferences.h"
#include "base/files/Directory.h"
#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/BuiltinDesktopTexts.h"
#include "base/platform/Environment.h"
#include "base/platform/Environment_Qt.h"
#include "base/i18n/LanguageSpec.h"
#include "base/core/Path.h"
#include "base/i18n/TranslationPool.h"

// Passes no program directory, so only APPDIR can supply catalogues here.
void init_translations() { init_translations(std::getenv("APPDIR")); }

std::string find_catalogue_directory(const char* appdir, const std::string& program_dir) {
  // Wins over the program's directory and is returned without a test that it exists.
  if (appdir && *appdir) return Path(std::string(appdir) + "/usr/share/po").to_string();
  if (program_dir.empty()) return {};
  // The first existing directory wins. For a program in /opt/a/bin the second candidate lies under
  // /opt/a/share; for one in /opt/a/libexec/b the third does.
  for (const char* relative : {"/po", "/../share/vindral/po", "/../../share/vindral/po"}) {
    const std::string candidate = program_dir + relative;
    if (is_directory(candidate)) return candidate;
  }
  return {};
}

void init_translations(const char* appdir, const std::string& program_dir) {
  TranslationPool* pool = TranslationPool::create_instance();
  const std::string catalogues = find_catalogue_directory(appdir, program_dir);
  if (!catalogues.empty()) pool->add_directory(catalogues);
  register_core_texts(*pool);
  register_desktop_texts(*pool);

  auto prefs = BasePreferences::get_instance();
  if (prefs) {
    auto setting = prefs->get_ui_language_setting();
    if (setting.second) {
      pool->set_language_spec(setting.first);
      // Does nothing when the environment is not the Qt one. The other branch leaves Qt's default
      // locale as it is.
      if (auto env = std::dynamic_pointer_cast<Environment_Qt>(Environment::get_instance()))
        env->set_default_qlocale(setting.first.language, setting.first.country);
    } else {
      pool->set_language_spec(prefs->get_ui_language());
    }
    return;
  }
  // Before the preferences exist: the system's language, English when it reports none.
  std::string language = "en", country;
  if (auto env = Environment::get_instance()) {
    language = env->get_system_language();
    country = env->get_system_country();
    if (language.empty()) language = "en";
  }
  pool->set_language(language, country, "");
}
