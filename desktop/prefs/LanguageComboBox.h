#pragma once
// The interface-language list shared by the setup wizard and the preferences
// page: filling a combo box with the languages that have a catalogue, the
// flag shown beside each, and switching to the picked one. GUI thread only;
// the global translation pool must exist.

#include <string>

#include <QIcon>

#include "base/i18n/LanguageSpec.h"

class QComboBox;

// Fills box with every available language (display names, sorted without
// regard to case), optionally behind an "Automatic" entry and a separator,
// and selects the best match of the effective interface language (the
// automatic entry or index 0 when none matches). Signals stay blocked while
// filling. Returns the effective language in string form.
std::string fill_language_combobox(QComboBox* box, bool with_automatic);
// The index of box's language entry that best matches language (the first
// of equally good ones); -1 when no entry shares its language.
int best_language_entry(const QComboBox* box, const LanguageSpec& language);
// The resource name of language's flag ("gb", "de", "zh-hk", ...).
std::string language_flag_name(const LanguageSpec& language);
// The flag picture of language; empty when the resources hold none.
QIcon language_flag_icon(const LanguageSpec& language);
// Stores the language of box's current entry in the preferences and switches
// the translation pool to it; the automatic entry forgets the chosen language
// and follows the system's. Returns the stored language text ("" for automatic).
std::string set_language_from_combobox(QComboBox* box);
// Whether a is listed before b: their display names by the program's string
// ordering (without regard to case with the desktop's ordering).
bool compare_languages_by_display_name(const LanguageSpec& a, const LanguageSpec& b);
// The same order under the name the setup wizard knows.
bool compare_language_display_names(const LanguageSpec& a, const LanguageSpec& b);
