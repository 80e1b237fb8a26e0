#pragma once
// The ZIP export's options dialog: confirming stores the switches as the
// new defaults.

#include <QDialog>

#include "library/export/ZipExportOptions.h"

class WidgetZipExportOptions;

class DialogZipExport : public QDialog {
  Q_OBJECT

 public:
  explicit DialogZipExport(QWidget* parent);
  ~DialogZipExport() override;

  // The switches shown.
  ZipExportOptions get_options() const;

 public slots:
  // Stores the switches (a failed save is shown, the export goes on) and accepts.
  void on_accepted();

 private:
  WidgetZipExportOptions* options_ = nullptr;
};
