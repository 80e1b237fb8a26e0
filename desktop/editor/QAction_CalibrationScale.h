#pragma once
// The editing toolbar's button that shows whether the active image is
// calibrated and how: its icon, enabled state and tooltip follow the image's
// background and implicit reference. Triggering it opens the image settings
// on the calibration page.

#include <memory>

#include <QAction>
#include <QIcon>

class EditCore;
class QWidget;

class QAction_CalibrationScale : public QAction {
  Q_OBJECT

 public:
  // parent: the editing toolbar, also the parent of the dialog the action opens.
  explicit QAction_CalibrationScale(QObject* parent);
  ~QAction_CalibrationScale() override;

  // Describes editcore from now on (may be null: no editor active).
  void set_editcore(std::shared_ptr<EditCore> editcore);
  // Sets enabled state, icon and tooltip from the editing core.
  void update();
  // The trigger: the image settings on the calibration (photo) or canvas page.
  void open_calibration_settings();

  // Which icon is shown: true for the calibrated one.
  bool shows_calibrated_icon() const { return calibrated_; }

 private:
  std::shared_ptr<EditCore> editcore_;
  QIcon icon_enabled_;
  QIcon icon_disabled_;
  QWidget* dialog_parent_;
  bool calibrated_ = false;
};
