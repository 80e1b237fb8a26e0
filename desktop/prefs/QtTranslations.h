#pragma once
// Qt's own texts (the standard buttons of the wizard and the dialogs) in the
// interface language: one translator for the process, loaded again whenever
// the language changes, not only at start-up.

#include <string>

// Loads Qt's catalogue for language (a code such as "de" or "de_DE"; empty:
// the default locale's) from Qt's translations directory and installs it in
// place of the one before; English, or a language Qt has no catalogue for,
// leaves Qt's texts English.
void use_qt_translations(const std::string& language);
