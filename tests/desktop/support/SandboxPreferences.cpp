#include "desktop/support/SandboxPreferences.h"

#include <utility>

#include <QSettings>

SandboxPreferences::SandboxPreferences() {
  const QString config = QString::fromStdString((sandbox_.home() / ".config").to_string());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
  QSettings().clear();
  install();
}

SandboxPreferences::~SandboxPreferences() { AppPreferences_Qt::install(nullptr); }

AppPreferences_Qt& SandboxPreferences::install(std::shared_ptr<AudioInputDevices> devices) {
  prefs_ = std::make_shared<AppPreferences_Qt>(std::move(devices));
  AppPreferences_Qt::install(prefs_);
  return *prefs_;
}
