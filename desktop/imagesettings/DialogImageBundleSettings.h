#pragma once
// The library-level data of one annotated image: its title, number, data
// scheme and notes, written on OK, with the folder renamed after a new title.
// The dialog holds an exclusive path lock on the image for its whole life,
// so no editor, sync run or other dialog uses it meanwhile. GUI thread only.

#include <memory>

#include <QDialog>

#include "desktop/templates/Mixin_EntityTemplateSelection.h"

class DataBundle;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class VNLock;

class DialogImageBundleSettings : public QDialog {
  Q_OBJECT

 public:
  DialogImageBundleSettings(std::shared_ptr<DataBundle> bundle, std::shared_ptr<VNLock> lock, QWidget* parent);
  // Releases the lock.
  ~DialogImageBundleSettings() override;

  QLineEdit* title_field() const { return title_; }
  QLineEdit* number_field() const { return number_; }
  QComboBox* template_box() const { return templates_; }
  QPushButton* copy_button() const { return copy_; }
  QPlainTextEdit* notes_field() const { return notes_; }
  QDialogButtonBox* button_box() const { return buttons_; }

 private:
  // OK: asks about a sibling of the same title, writes the annotation and
  // renames; closes only on success.
  void on_accepted();

  std::shared_ptr<DataBundle> bundle_;
  std::shared_ptr<VNLock> lock_;
  Mixin_EntityTemplateSelection template_selection_;
  QLineEdit* title_;
  QLineEdit* number_;
  QComboBox* templates_;
  QPushButton* copy_;
  QPlainTextEdit* notes_;
  QDialogButtonBox* buttons_;
};

// Runs the dialog for bundle under the lock "lock:dialog-image-name"; true
// when it was accepted. An image in use, or one whose annotation is not
// loaded, is refused with a message and opens nothing.
bool run_image_bundle_settings_dialog(const std::shared_ptr<DataBundle>& bundle, QWidget* parent);
