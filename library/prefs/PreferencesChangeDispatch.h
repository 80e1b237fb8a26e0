#pragma once
// The process-wide notices of changed preferences. Listeners are held by
// weak reference: the registering object keeps the listener and unregisters
// by dropping it. Used on the GUI thread only.

#include <functional>
#include <memory>

#include "base/core/EventDispatcher.h"
#include "library/prefs/PreferencesChangedItem.h"

using PreferencesChangedDispatcher = EventDispatcher<void(PreferencesChangedItem)>;
using PreferencesChangedListener = PreferencesChangedDispatcher::Listener;

// The dispatcher, made empty on first use and kept until the program exits.
PreferencesChangedDispatcher& preferences_changed_dispatcher();
// Appends a listener; it is called while its owner keeps it.
void add_preferences_changed_listener(const std::weak_ptr<PreferencesChangedListener>& listener);
// Calls every live listener with item, in the order they were added. A
// listener's exception ends the notice and reaches the caller.
void notify_preferences_changed(PreferencesChangedItem item);
