/*
 * Registration and notices both go through one function-local dispatcher, so a listener added by
 * one call is reached by the other.
 */
#include "library/prefs/PreferencesChangeDispatch.h"

PreferencesChangedDispatcher& preferences_changed_dispatcher() {
  static PreferencesChangedDispatcher dispatcher;
  return dispatcher;
}

void add_preferences_changed_listener(const std::weak_ptr<PreferencesChangedListener>& listener) {
  preferences_changed_dispatcher().add_listener(listener);
}

void notify_preferences_changed(PreferencesChangedItem item) { preferences_changed_dispatcher().dispatch(item); }
