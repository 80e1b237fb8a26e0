#pragma once
// The preferences page of the default image export options: the image
// export's own options widget, shown without an image. Apply writes the
// options at once, changed or not, and shows a failed write. GUI thread only.

#include <QWidget>

#include "desktop/dialogs/PreferencesPage.h"

class ImageExportOptionsWidget;
class QVBoxLayout;

class PreferencesPage_DefaultImageExportOptions : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // Shows the stored default options (the default spec when none reads).
  explicit PreferencesPage_DefaultImageExportOptions(QWidget* parent);

  // Stores the shown options as the default set.
  void apply() override;

  // The form's widgets, by their object names.
  QVBoxLayout* verticalLayout = nullptr;
  ImageExportOptionsWidget* widget_options = nullptr;
};
