#pragma once
// The six switches of a ZIP export, started from the export preferences.
// Also the body of the ZIP export preferences page.

#include <QWidget>

#include "base/core/VNResult.h"
#include "library/export/ZipExportOptions.h"

class QCheckBox;
class QVBoxLayout;

class WidgetZipExportOptions : public QWidget {
  Q_OBJECT

 public:
  explicit WidgetZipExportOptions(QWidget* parent);
  ~WidgetZipExportOptions() override;

  // The option defaults with the six switches of the check boxes.
  ZipExportOptions get_options() const;
  // Stores the switches as the export preferences' defaults; true when they
  // changed. The error of a save that failed (the change is kept in memory).
  VNResult<bool> save_as_default();

  // The form's widgets, by their object names.
  QVBoxLayout* verticalLayout = nullptr;
  QCheckBox* checkBox_includeAnnotated = nullptr;
  QCheckBox* checkBox_includeOriginal = nullptr;
  QCheckBox* checkBox_includeDetailImages = nullptr;
  QCheckBox* checkBox_includeAudioNotes = nullptr;
  QCheckBox* checkBox_includePDF = nullptr;
  QCheckBox* checkBox_includeVNF = nullptr;

 private:
  // Builds the form with its object names and form texts.
  void setup_ui();
};
