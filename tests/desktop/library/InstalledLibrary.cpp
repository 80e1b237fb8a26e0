/*
 * Provides the process-wide library and the save-counting preferences that the desktop library
 * tests share.
 */
#include "InstalledLibrary.h"

#include "desktop/library/ImageLibrary_Qt.h"

ImageLibrary_Qt& installed_library() {
  // Installing happens on the first call only; a later call does not undo a swap of the instance.
  static std::shared_ptr<ImageLibrary_Qt> library = [] {
    auto made = std::make_shared<ImageLibrary_Qt>();
    ImageLibrary::set_instance(made);
    return made;
  }();
  return *library;
}

CountingPreferences::CountingPreferences() = default;
CountingPreferences::~CountingPreferences() = default;

void CountingPreferences::save() {
  ++saves;
  AppPreferences_Qt::save();
}

std::shared_ptr<CountingPreferences> install_counting_preferences() {
  auto prefs = std::make_shared<CountingPreferences>();
  prefs->load();
  AppPreferences::set_instance(prefs);
  // The deleter owns the real object through keep: it uninstalls the instance first and only then
  // releases it.
  return std::shared_ptr<CountingPreferences>(prefs.get(), [keep = prefs](CountingPreferences*) mutable {
    AppPreferences::set_instance(nullptr);
    keep.reset();
  });
}
