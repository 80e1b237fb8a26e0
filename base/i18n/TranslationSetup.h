#pragma once
// The start-up step that makes texts available: the global translation pool,
// the installed catalogue directory, the built-in texts and the interface
// language. Qt's own translator needs the application object and is loaded by
// the desktop layer.

// Runs the step with APPDIR taken from the environment.
void init_translations();
// Runs the step with the given APPDIR value (null: unset, no catalogue directory).
void init_translations(const char* appdir);
