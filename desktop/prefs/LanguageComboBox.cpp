#include "desktop/prefs/LanguageComboBox.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QVariant>

#include "base/i18n/TranslationPool.h"
#include "base/platform/Environment.h"
#include "desktop/library/Predicate_Alphabetically_Qt.h"
#include "desktop/prefs/QtTranslations.h"
#include "library/prefs/AppPreferences_Qt.h"
#include "library/storage/EntitySorting.h"
#include "library/storage/StringSortingPredicate.h"

// The flags live in the desktop library's icon resources.
static void init_flag_icon_resources() { Q_INIT_RESOURCE(icons); }

bool compare_language_display_names(const LanguageSpec& a, const LanguageSpec& b) {
  return compare_languages_by_display_name(a, b);
}

bool compare_languages_by_display_name(const LanguageSpec& a, const LanguageSpec& b) {
  StringSortingPredicate* comparator = get_string_comparator();
  if (comparator) return comparator->less(a.get_display_name(), b.get_display_name());
  Predicate_Alphabetically_Qt fallback;
  return fallback.less(a.get_display_name(), b.get_display_name());
}

std::string fill_language_combobox(QComboBox* box, bool with_automatic) {
  const bool was_blocked = box->blockSignals(true);
  box->clear();
  std::vector<LanguageSpec> languages;
  if (TranslationPool* pool = TranslationPool::get_instance()) languages = pool->get_available_languages();
  if (languages.empty()) languages.emplace_back("en", "", "", "English");
  std::sort(languages.begin(), languages.end(), compare_languages_by_display_name);
  box->setStyleSheet("QComboBox QAbstractItemView {\n  background-color: #e0e0e0;\n}");

  const LanguageSpec effective = AppPreferences_Qt::get_instance().get_ui_language();
  if (with_automatic) {
    box->addItem(QIcon(), QString::fromStdString(translate("prefs:ui:language:automatic")), QVariant());
    box->insertSeparator(1);
  }
  for (const LanguageSpec& language : languages)
    box->addItem(language_flag_icon(language), QString::fromStdString("  " + language.get_display_name()),
                 QString::fromStdString(language.to_string()));
  const int best = best_language_entry(box, effective);
  box->setCurrentIndex(best >= 0 ? best : 0);
  // As wide as its longest language name, however often it is refilled: a
  // width taken once from the first entries cut the others in the list.
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The list draws its entries through the style sheet's margins: it takes
  // its entries' own width, not only the box's.
  box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 2 * box->view()->frameWidth());
  box->blockSignals(was_blocked);
  return effective.to_string();
}

int best_language_entry(const QComboBox* box, const LanguageSpec& language) {
  int best_score = 0;
  int best_index = -1;
  for (int i = 0; i < box->count(); ++i) {
    // The automatic entry and the separator carry no language.
    const QVariant data = box->itemData(i);
    if (data.isNull()) continue;
    const int score = language.match(LanguageSpec(data.toString().toStdString()));
    if (score > best_score) {
      best_score = score;
      best_index = i;
    }
  }
  return best_index;
}

std::string language_flag_name(const LanguageSpec& language) {
  if (language.language == "zh") return language.country == "TW" ? "zh-hk" : "zh";
  if (!language.country.empty()) return language.country;
  if (language.language == "en") return "gb";
  return language.language;
}

QIcon language_flag_icon(const LanguageSpec& language) {
  static const bool resources_ready = (init_flag_icon_resources(), true);
  (void)resources_ready;
  const QString path = QString::fromStdString(":/icons/country-flags/" + language_flag_name(language) + ".svg");
  // QIcon keeps a path that names no picture, so a missing flag is checked here.
  if (!QFile::exists(path)) return QIcon();
  return QIcon(path);
}

std::string set_language_from_combobox(QComboBox* box) {
  const QVariant data = box->currentData();
  TranslationPool* pool = TranslationPool::get_instance();
  AppPreferences_Qt& prefs = AppPreferences_Qt::get_instance();
  if (data.isNull()) {
    prefs.clear_ui_language();
    const std::shared_ptr<Environment> env = Environment::get_instance();
    Environment fallback;
    Environment& e = env ? *env : fallback;
    if (pool) pool->set_language(e.get_system_language(), e.get_system_country(), std::string());
    use_qt_translations(e.get_system_language());
    return std::string();
  }
  const std::string text = data.toString().toStdString();
  prefs.set_ui_language(LanguageSpec(text));
  if (pool) pool->set_language_from_string(text);
  use_qt_translations(LanguageSpec(text).language);
  return text;
}
