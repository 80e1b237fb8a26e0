/*
 * Gives Qt the names from which a default QSettings finds its store, so set_application_names must
 * run after app_config is set and before the first such object is made.
 */
#include "desktop/startup/ApplicationNames.h"

#include <QCoreApplication>

#include "base/core/AppConfig.h"

const char* const kOrganizationName = "Ostrelk";
const char* const kOrganizationDomain = "ostrelk.com";

void set_application_names() {
  QCoreApplication::setOrganizationName(QString::fromUtf8(kOrganizationName));
  QCoreApplication::setOrganizationDomain(QString::fromUtf8(kOrganizationDomain));
  const std::string product = app_config && !app_config->product_name.empty() ? app_config->product_name : "Vindral";
  QCoreApplication::setApplicationName(QString::fromStdString(product));
}
