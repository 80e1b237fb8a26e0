#pragma once
// What the base layer reads of the application preferences. The preferences
// live in a higher layer, which installs its implementation at start-up;
// code that may run before that tests get_instance() for null.

#include <memory>
#include <string>
#include <utility>

class LanguageSpec;

class BasePreferences {
 public:
  virtual ~BasePreferences() = default;

  // The process-wide preferences, or null before start-up installs them.
  static std::shared_ptr<BasePreferences> get_instance();
  // Installs (or with null removes) the process-wide preferences.
  static void set_instance(std::shared_ptr<BasePreferences> prefs);

  // Number width for numbered file names ("image-library/filename-deduplication-digits", default 1).
  virtual int get_filename_deduplication_digits() const = 0;
  // The decimal separator of number texts (always '.').
  virtual char get_decimal_separator() const { return '.'; }
  // The stored interface-language choice and whether the user made one.
  virtual std::pair<LanguageSpec, bool> get_ui_language_setting() const = 0;
  // The effective interface language.
  virtual LanguageSpec get_ui_language() const = 0;
  // Stores a chosen interface language and marks the choice as made.
  virtual void set_ui_language(const LanguageSpec& spec) = 0;
  // The active user of the company settings, as stored (may be empty).
  virtual std::string get_company_active_user() const = 0;
};
