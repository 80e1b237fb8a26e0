/*
 * Converts both UTF-8 strings to QString and leaves comparing and searching to Qt.
 */
#include "desktop/library/Predicate_Alphabetically_Qt.h"

#include <QString>

bool Predicate_Alphabetically_Qt::less(const std::string& a, const std::string& b) {
  // Titles that differ only in case compare as equal, so neither sorts before the other.
  return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) < 0;
}

bool Predicate_Alphabetically_Qt::contains(const std::string& text, const std::string& part) {
  if (part.empty()) return true;
  return QString::fromStdString(text).indexOf(QString::fromStdString(part), 0, Qt::CaseInsensitive) >= 0;
}
