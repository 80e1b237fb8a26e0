#include "desktop/prefs/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QTranslator>

void use_qt_translations(const std::string& language) {
  // Owned by the application object: a later one in the same process gets a translator of its own.
  static QPointer<QTranslator> translator;
  if (!translator)
    translator = new QTranslator(QCoreApplication::instance());
  else
    QCoreApplication::removeTranslator(translator);
  const QString name = language.empty() ? QLocale().name() : QString::fromStdString(language);
  const QString directory = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
  // "qt_" names the bundle of Qt's modules; some systems ship only qtbase's.
  // A failed load leaves the translator empty: Qt's texts stay English.
  if (!translator->load(QStringLiteral("qt_") + name, directory))
    (void)translator->load(QStringLiteral("qtbase_") + name, directory);
  // Installing tells every widget that the language changed.
  QCoreApplication::installTranslator(translator);
}
