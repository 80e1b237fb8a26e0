#include "desktop/prefs/PreferencesPage_DefaultImageExportOptions.h"

#include <optional>

#include <QCoreApplication>
#include <QVBoxLayout>

#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/exportoptions/ImageExportOptionsWidget.h"
#include "library/prefs/AppPreferences_Qt.h"

PreferencesPage_DefaultImageExportOptions::PreferencesPage_DefaultImageExportOptions(QWidget* parent)
    : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName("PreferencesPage_DefaultImageExportOptions");
  resize(400, 300);
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName("verticalLayout");
  widget_options = new ImageExportOptionsWidget(this);
  widget_options->setObjectName("widget_options");
  verticalLayout->addWidget(widget_options);
  verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  setWindowTitle(QCoreApplication::translate("PreferencesPage_DefaultImageExportOptions", "Form"));

  // No image: the controls that need its size stay off.
  widget_options->set_spec(AppPreferences_Qt::get_instance().load_image_export_options(ImageExportOptionsKind::Default),
                           std::nullopt, std::nullopt, std::nullopt);
}

void PreferencesPage_DefaultImageExportOptions::apply() {
  VNResult<void> saved = AppPreferences_Qt::get_instance().save_image_export_options(ImageExportOptionsKind::Default,
                                                                                     widget_options->get_spec());
  if (!saved.ok()) show_error_dialog(saved.get_error(), QString());
}
