#include "ProgramHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QSettings>

#include <string>

#include "desktop/startup/ApplicationNames.h"
#include "desktop/startup/RunApplication.h"

QString use_program_home(const QString& root, bool set_up) {
  for (const char* dir : {"home", "config", "data", "cache"}) QDir(root).mkpath(dir);
  qputenv("HOME", (root + "/home").toUtf8());
  qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
  qputenv("XDG_CACHE_HOME", (root + "/cache").toUtf8());
  qunsetenv("APPDIR");
  // Qt keeps the settings directory it found first; an earlier run in this
  // process must not send this one's settings there.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root + "/config");
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root + "/config");
  const QString file = root + "/config/" + kOrganizationName + "/Vindral.conf";
  if (!set_up) return file;
  QDir(root).mkpath("library");
  QSettings settings(file, QSettings::IniFormat);
  settings.beginGroup("image-library");
  settings.setValue("data-root-directory", root + "/library");
  settings.endGroup();
  settings.setValue("default-dimension-format/length-template", "length-decimal-metric");
  settings.sync();
  return file;
}

int run_program_with_script(std::function<void()> script) {
  set_main_window_script(std::move(script));
  std::string name = "vindral";
  char* argv[] = {name.data(), nullptr};
  int argc = 1;
  const int status = run_application(argc, argv);
  set_main_window_script(nullptr);
  return status;
}

bool wait_for(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QTest::qWait(20);
  }
  return true;
}
