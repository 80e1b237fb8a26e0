#include "desktop/prefs/PreferencesPage_Company.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/prefs/WidgetCompanyLogo.h"

PreferencesPage_Company::PreferencesPage_Company(QWidget* parent) : QWidget(parent) {
  setObjectName("PreferencesPage_Company");
  resize(451, 407);
  auto* outer = new QVBoxLayout(this);
  auto* group = new QGroupBox(this);
  auto* inner = new QVBoxLayout(group);
  logo_ = new WidgetCompanyLogo(group);
  logo_->setObjectName("widget_companyLogo");
  inner->addWidget(logo_);
  outer->addWidget(group);
  outer->addStretch(1);
  group->setTitle(QString::fromStdString(translate("image-export:logo-placement:group-title")));
}

void PreferencesPage_Company::apply() {
  if (VNErrorPtr error = logo_->get_options()) show_error_dialog(error, QString());
}
