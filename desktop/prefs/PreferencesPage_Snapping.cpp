#include "desktop/prefs/PreferencesPage_Snapping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "base/core/StringUtils.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/widgets/LineEditDimension.h"
#include "editcore/units/DimensionInputParser.h"
#include "library/prefs/AppPreferences_Qt.h"

const std::vector<int> hv_orientation_mode_values{0, 1, 2, 4};
const std::vector<float> snapping_strength_values{0.5f, 1.0f, 2.0f};

namespace {

QString snapping_text(const char* id) { return QString::fromStdString(translate(id)); }

// The preferences hold a JSON-backed group of this type.
JsonPrefs_Snapping& snapping_group() {
  return static_cast<JsonPrefs_Snapping&>(AppPreferences_Qt::get_instance().snapping_prefs());
}

}  // namespace

PreferencesPage_Snapping::PreferencesPage_Snapping(QWidget* parent) : QWidget(parent) {
  setObjectName("PreferencesPage_Snapping");
  resize(406, 300);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout");
  corners_ = new QCheckBox(snapping_text("prefs:editor:snapping:snap-to-object-corners"), this);
  corners_->setObjectName("checkBox_objectCorners");
  outline_ = new QCheckBox(snapping_text("prefs:editor:snapping:snap-to-object-outline"), this);
  outline_->setObjectName("checkBox_objectOutline");
  perpendicular_ = new QCheckBox(snapping_text("prefs:editor:snapping:snap-perpendicular-to-object-outline"), this);
  perpendicular_->setObjectName("checkBox_perpendicularToObjectOutline");
  layout->addWidget(corners_);
  layout->addWidget(outline_);
  layout->addWidget(perpendicular_);

  auto* form = new QFormLayout();
  form->setObjectName("formLayout");
  auto* hv_label = new QLabel(snapping_text("prefs:editor:snapping:snap-to-hv-orientation"), this);
  hv_label->setObjectName("label_hvOrientation");
  hv_ = new QComboBox(this);
  hv_->setObjectName("comboBox_hvOrientation");
  for (const char* id : {"prefs:editor:snapping:snap-to-hv-orientation:off",
                         "prefs:editor:snapping:snap-to-hv-orientation:only-when-attached",
                         "prefs:editor:snapping:snap-to-hv-orientation:use-nearest-reference",
                         "prefs:editor:snapping:snap-to-hv-orientation:on"})
    hv_->addItem(QIcon(), snapping_text(id));
  auto* strength_label = new QLabel(snapping_text("prefs:editor:snapping:snapping-strength"), this);
  strength_label->setObjectName("label_snappingStrength");
  strength_ = new QComboBox(this);
  strength_->setObjectName("comboBox_snappingStrength");
  for (const char* id : {"prefs:editor:snapping:snapping-strength:low", "prefs:editor:snapping:snapping-strength:normal",
                         "prefs:editor:snapping:snapping-strength:high"})
    strength_->addItem(QIcon(), snapping_text(id));
  auto* step_label = new QLabel(snapping_text("prefs:editor:snapping:distance-step-size"), this);
  step_label->setObjectName("label_distanceStepSize");
  step_ = new LineEditDimension(this);
  step_->setObjectName("lineEdit_distanceStepSize");
  step_->setToolTip(snapping_text("prefs:editor:snapping:distance-step-size:tooltip"));
  step_->setPlaceholderText(snapping_text("prefs:editor:snapping:distance-step-size:hint"));
  for (QWidget* field : std::initializer_list<QWidget*>{hv_, strength_, step_})
    field->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  form->addRow(hv_label, hv_);
  form->addRow(strength_label, strength_);
  form->addRow(step_label, step_);
  layout->addLayout(form);
  layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

  // Parses the step exactly as the snapping group does.
  step_validator_ =
      std::make_shared<DimensionInputParser>(UnitClass::Length, true, raster_snap_distance_parse_options());
  step_->set_validator(step_validator_.get());
  load_from_preferences();
}

PreferencesPage_Snapping::~PreferencesPage_Snapping() { step_->set_validator(nullptr); }

void PreferencesPage_Snapping::load_from_preferences() {
  const JsonPrefs_Snapping& group = snapping_group();
  corners_->setChecked(group.snap_to_object_corners);
  outline_->setChecked(group.snap_to_object_outline);
  perpendicular_->setChecked(group.snap_perpendicular_to_object_outline);
  step_->setText(QString::fromStdString(group.raster_snap_distance_text));
  int hv_index = -1;
  for (size_t i = 0; i < hv_orientation_mode_values.size(); ++i)
    if (hv_orientation_mode_values[i] == static_cast<int>(group.snap_to_hv_orientation_mode)) {
      hv_index = static_cast<int>(i);
      break;
    }
  const int strength_index = find_nearest_value(snapping_strength_values, -1, group.snapping_radius_multiplier, -1.0f);
  hv_->setCurrentIndex(hv_index);
  strength_->setCurrentIndex(strength_index);
}

void PreferencesPage_Snapping::apply() {
  JsonPrefs_Snapping& group = snapping_group();
  const int hv_index = hv_->currentIndex();
  const int strength_index = strength_->currentIndex();
  group.snap_to_object_corners = corners_->isChecked();
  group.snap_to_object_outline = outline_->isChecked();
  group.snap_perpendicular_to_object_outline = perpendicular_->isChecked();
  // An item is always chosen (the group only holds the offered modes); without
  // one the stored values stay.
  if (strength_index >= 0 && strength_index < static_cast<int>(snapping_strength_values.size()))
    group.snapping_radius_multiplier = snapping_strength_values[static_cast<size_t>(strength_index)];
  if (hv_index >= 0 && hv_index < static_cast<int>(hv_orientation_mode_values.size()))
    group.snap_to_hv_orientation_mode =
        static_cast<SnapToHVOrientationMode>(hv_orientation_mode_values[static_cast<size_t>(hv_index)]);
  group.set_raster_snap_distance(step_->text().toStdString());
  (void)group.save();  // a failure goes to the crash log; the page shows none
}
