#pragma once
// The image export's options dialog: the default options of the
// preferences or the user's own, which confirming stores as the custom set.
// Its creator owns it (no delete-on-close). GUI thread.

#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "library/export/ImageExportSpec.h"

class DataEntity;
class ImageExportOptionsWidget;
class QCheckBox;
class QDialogButtonBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

class DialogImageExport : public QDialog {
  Q_OBJECT

 public:
  // For one library entry; an entry that is no image leaves the options unfilled.
  DialogImageExport(QWidget* parent, const std::shared_ptr<DataEntity>& entity);
  // For several images (at least one); their common size, if any, is the original size.
  DialogImageExport(QWidget* parent, const std::vector<std::shared_ptr<DataEntity>>& entities);
  ~DialogImageExport() override;

  // The spec to export with, read after the dialog was accepted.
  ImageExportSpec get_image_export_spec() const;
  // false locks the format choice; true changes nothing.
  void set_format_selectable(bool selectable);
  // Makes the format of mime_type current.
  void select_format(const std::string& mime_type);

  // The form's widgets, by their object names.
  QVBoxLayout* verticalLayout_4 = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QCheckBox* checkBoxUseDefaultOptions = nullptr;
  QPushButton* button_openDefaultOptions = nullptr;
  ImageExportOptionsWidget* widget_imageExportOptions = nullptr;
  QVBoxLayout* verticalLayout_3 = nullptr;
  QDialogButtonBox* buttonBox = nullptr;

 public slots:
  // Checks the output size, stores the choice and the custom options, and accepts.
  void on_accepted();
  // The options are editable exactly while the defaults are not used.
  void update_options_enabled();
  // Runs the preferences dialog on the default image export options.
  void open_default_options();

 private:
  // Builds the form with its object names and form texts.
  void setup_ui();
  // The texts, the stored choice and the connections.
  void finish_setup();
};
