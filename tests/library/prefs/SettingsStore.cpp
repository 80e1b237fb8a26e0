/*
 * Points Qt's native user-scope settings at .config below the sandbox's home, then reads the
 * resulting INI file directly instead of through QSettings. The constructor has to run before the
 * code under test creates a QSettings object, because setPath does not affect existing ones. put()
 * goes through QSettings, while text() and groups() show the raw file, with values as Qt encoded
 * them. file() mirrors Qt's organization/application.conf layout, so both application names must
 * stay the same between writing and reading.
 */
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QSettings>

#include "base/files/FileIO.h"
#include "support/FsScratch.h"

namespace {
Path config_directory(const SettingsSandbox& sandbox) { return sandbox.home() / ".config"; }
}  // namespace

SettingsStore::SettingsStore() {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(config_directory(sandbox).to_string()));
}

SettingsStore::~SettingsStore() = default;

Path SettingsStore::file() const {
  return config_directory(sandbox) / (QCoreApplication::organizationName().toStdString() + "/" +
                                      QCoreApplication::applicationName().toStdString() + ".conf");
}

std::string SettingsStore::text() const {
  if (!fs_exists(file())) return {};
  return fs_read_text(file());
}

std::map<std::string, std::map<std::string, std::string>> SettingsStore::groups() const {
  std::map<std::string, std::map<std::string, std::string>> out;
  std::string group;
  const std::string all = text();
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      group = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t eq = line.find('=');
    // Splits at the first '=' only: a=b=c gives key a and value b=c. Lines without '=' are
    // dropped, and a repeated key keeps its later value.
    if (eq != std::string::npos) out[group][line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

void SettingsStore::put(const std::string& group, const std::string& key, const std::string& value) {
  QSettings settings;
  settings.beginGroup(QString::fromStdString(group));
  settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
  settings.endGroup();
}
