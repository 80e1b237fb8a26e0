#pragma once
// The preferences page of the snapping group: what a dragged point snaps to,
// the horizontal/vertical mode, the snapping strength and the length step.
// Its apply writes the group to the configuration file at once. GUI thread
// only.

#include <memory>
#include <vector>

#include <QWidget>

#include "desktop/dialogs/PreferencesPage.h"

class DimensionInputParser;
class LineEditDimension;
class QCheckBox;
class QComboBox;

// The stored value of each item of the page's two combo boxes.
extern const std::vector<int> hv_orientation_mode_values;  // 0, 1, 2, 4
extern const std::vector<float> snapping_strength_values;  // 0.5, 1.0, 2.0

class PreferencesPage_Snapping : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // Builds the widgets and shows the current values.
  explicit PreferencesPage_Snapping(QWidget* parent);
  ~PreferencesPage_Snapping() override;

  // Shows the snapping group's values.
  void load_from_preferences();
  // Writes the widgets' values into the snapping group and saves it; the
  // outcome of saving is not shown.
  void apply() override;

  QCheckBox* object_corners() const { return corners_; }
  QCheckBox* object_outline() const { return outline_; }
  QCheckBox* perpendicular_to_outline() const { return perpendicular_; }
  QComboBox* hv_orientation() const { return hv_; }
  QComboBox* snapping_strength() const { return strength_; }
  LineEditDimension* distance_step() const { return step_; }

 private:
  QCheckBox* corners_;
  QCheckBox* outline_;
  QCheckBox* perpendicular_;
  QComboBox* hv_;
  QComboBox* strength_;
  LineEditDimension* step_;
  // The step field holds a plain pointer to it while the page lives.
  std::shared_ptr<DimensionInputParser> step_validator_;
};
