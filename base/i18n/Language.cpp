#include "base/i18n/Language.h"

#include <QLocale>
#include <QString>
#include <tuple>

namespace {

bool all_in(const std::string& s, char lo, char hi) {
  for (char c : s)
    if (c < lo || c > hi) return false;
  return true;
}

// The QLocale for "ll" or "ll_CC" when the locale data has exactly that locale.
bool locale_known(const std::string& name, QLocale* out) {
  QLocale loc(QString::fromStdString(name));
  if (loc.language() == QLocale::C || loc.language() == QLocale::AnyLanguage) return false;
  // QLocale falls back to a default for names it does not know; only an exact
  // round trip counts as known.
  const std::string got = loc.name().toStdString();
  if (name.find('_') == std::string::npos) {
    if (got != name && got.rfind(name + "_", 0) != 0) return false;
  } else if (got != name) {
    return false;
  }
  if (out) *out = loc;
  return true;
}

int part_score(const std::string& a, const std::string& b) {
  if (a == b) return 0;
  if (a.empty() || b.empty()) return 1;
  return 2;
}

}  // namespace

Language Language::from_spec(const std::string& language, const std::string& country, const std::string& modifier) {
  Language l;
  if (language.size() < 2 || language.size() > 3 || !all_in(language, 'a', 'z')) return l;
  if (!locale_known(language, nullptr)) return l;
  l.language_ = language;
  if (country.size() == 2 && all_in(country, 'A', 'Z') && locale_known(language + "_" + country, nullptr))
    l.country_ = country;
  l.modifier_ = modifier;
  return l;
}

Language Language::from_env(const std::string& locale_name) {
  std::string rest = locale_name;
  std::string modifier;
  const auto at = rest.find('@');
  if (at != std::string::npos) {
    modifier = rest.substr(at + 1);
    rest.resize(at);
  }
  const auto dot = rest.find('.');
  if (dot != std::string::npos) rest.resize(dot);
  std::string country;
  const auto us = rest.find('_');
  if (us != std::string::npos) {
    country = rest.substr(us + 1);
    rest.resize(us);
  }
  return from_spec(rest, country, modifier);
}

int Language::match(const Language& a, const Language& b) {
  if (!a.is_valid() || !b.is_valid() || a.language_ != b.language_) return 0;
  static const int kScores[3][3] = {{9, 8, 5}, {7, 6, 3}, {4, 2, 1}};
  return kScores[part_score(a.country_, b.country_)][part_score(a.modifier_, b.modifier_)];
}

std::string Language::get_name() const {
  if (!is_valid()) return std::string();
  QLocale loc;
  if (!locale_known(country_.empty() ? language_ : language_ + "_" + country_, &loc)) return std::string();
  std::string name = QLocale::languageToString(loc.language()).toStdString();
  std::string detail;
  if (!country_.empty()) detail = QLocale::countryToString(loc.country()).toStdString();
  if (!modifier_.empty()) detail += (detail.empty() ? "" : ", ") + modifier_;
  if (!detail.empty()) name += " (" + detail + ")";
  return name;
}

std::string Language::str() const {
  if (!is_valid()) return std::string();
  std::string s = language_;
  if (!country_.empty()) s += "_" + country_;
  if (!modifier_.empty()) s += "@" + modifier_;
  return s;
}

bool Language::operator<(const Language& o) const {
  return std::tie(language_, country_, modifier_) < std::tie(o.language_, o.country_, o.modifier_);
}
