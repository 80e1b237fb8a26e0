#pragma once
// Locks or unlocks the position and the measured value of all elements of
// an image at once. The dialog's run is one undo step, open from
// construction to destruction. A check box left partially checked (the
// elements differ) changes nothing.

#include <memory>

#include <QDialog>

#include "editcore/undo/UndoOp.h"

class EditCore;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;

class ElementLockingDialog : public QDialog {
  Q_OBJECT

 public:
  ElementLockingDialog(const std::shared_ptr<EditCore>& core, QWidget* parent);
  // Closes the undo step.
  ~ElementLockingDialog() override;

  QCheckBox* position_box() const { return position_; }
  QCheckBox* value_box() const { return value_; }
  QDialogButtonBox* button_box() const { return buttons_; }

 private:
  void set_initial_state(QCheckBox* box, uint8_t bit);
  void apply(QCheckBox* box, uint8_t bit);
  void on_accepted();

  std::shared_ptr<EditCore> core_;
  UndoOp step_;
  QGroupBox* group_;
  QCheckBox* position_;
  QCheckBox* value_;
  QDialogButtonBox* buttons_;
};
