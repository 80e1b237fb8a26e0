#include "desktop/style/StylePage_MeasurementPoint.h"

#include <cmath>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "base/i18n/TranslationPool.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/labels/Label.h"

namespace {

QString point_page_text(const char* id) { return QString::fromStdString(translate(id)); }

// The stored symbol of each item; the two vertical tilts have none.
const GMeasurementPoint::Shape kMarkerValues[] = {
    GMeasurementPoint::Shape_NoSymbol,    GMeasurementPoint::Shape_EncircledCross0,
    GMeasurementPoint::Shape_Cross0,      GMeasurementPoint::Shape_Cross45,
    GMeasurementPoint::Shape_Dot,         GMeasurementPoint::Shape_ElevationUp,
    GMeasurementPoint::Shape_ElevationDown, GMeasurementPoint::Shape_TiltLeft,
    GMeasurementPoint::Shape_TiltRight,   GMeasurementPoint::Shape_VTiltLeft,
    GMeasurementPoint::Shape_VTiltRight,
};
constexpr int kMarkerItems = 9;
const char* const kMarkerTexts[kMarkerItems] = {
    "editor:styling:measurement-point:marker-symbol:no-symbol",
    "editor:styling:measurement-point:marker-symbol:encircled-cross",
    "editor:styling:measurement-point:marker-symbol:upright-cross",
    "editor:styling:measurement-point:marker-symbol:diagonal-cross",
    "editor:styling:measurement-point:marker-symbol:dot",
    "editor:styling:measurement-point:marker-symbol:elevation-top",
    "editor:styling:measurement-point:marker-symbol:elevation-bottom",
    "editor:styling:measurement-point:marker-symbol:tilt-left",
    "editor:styling:measurement-point:marker-symbol:tilt-right",
};

// The item of a stored symbol: its place in the value list (past the
// items for the vertical tilts), item 2 for a symbol not listed at all.
int marker_item_of(GMeasurementPoint::Shape shape) {
  for (int i = 0; i < static_cast<int>(std::size(kMarkerValues)); ++i)
    if (kMarkerValues[i] == shape) return i;
  return 2;
}

// Grid cells of placements 0 to 7 around the empty centre.
const int kPositionCells[8][2] = {{0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}};

}  // namespace

StylePage_MeasurementPoint::StylePage_MeasurementPoint(QWidget* parent,
                                                       const std::shared_ptr<GMeasurementPoint>& point)
    : QWidget(parent), point_(point) {
  auto* grid = new QGridLayout(this);
  show_label_ = new QCheckBox(point_page_text("editor:styling:measurement-point:show-label"), this);
  grid->addWidget(show_label_, 0, 0, 1, 2);
  grid->addWidget(new QLabel(point_page_text("editor:styling:measurement-point:label-position"), this), 1, 0);
  auto* positions_row = new QHBoxLayout();
  auto* positions = new QGridLayout();
  positions->setSizeConstraint(QLayout::SetFixedSize);
  auto* group = new QButtonGroup(this);
  for (int p = 0; p < 8; ++p) {
    auto* button = new QRadioButton(this);
    positions_[static_cast<size_t>(p)] = button;
    group->addButton(button, p);
    positions->addWidget(button, kPositionCells[p][0], kPositionCells[p][1]);
  }
  positions_row->addLayout(positions);
  positions_row->addStretch(1);
  grid->addLayout(positions_row, 1, 1);
  grid->addWidget(new QLabel(point_page_text("editor:styling:font-size"), this), 2, 0);
  font_size_ = new StyleWidget_FontMagnification(this);
  font_size_->setValue(100);
  grid->addWidget(font_size_, 2, 1);
  grid->addWidget(new QLabel(point_page_text("editor:styling:measurement-point:marker-symbol"), this), 3, 0);
  marker_ = new QComboBox(this);
  marker_->setMinimumWidth(150);
  for (const char* id : kMarkerTexts) marker_->addItem(point_page_text(id));
  grid->addWidget(marker_, 3, 1);
  grid->addWidget(new QLabel(point_page_text("editor:styling:measurement-point:marker-symbol-size"), this), 4, 0);
  marker_size_ = new QSpinBox(this);
  marker_size_->setRange(10, 300);
  marker_size_->setSingleStep(5);
  marker_size_->setSuffix(QStringLiteral("%"));
  grid->addWidget(marker_size_, 4, 1);
  grid->addWidget(new QLabel(point_page_text("editor:styling:line-width"), this), 5, 0);
  line_width_ = new StyleWidget_LineWidth(this);
  line_width_->setValue(100);
  grid->addWidget(line_width_, 5, 1);
  if (!point_) return;

  font_size_->attach_to_element(point_);
  line_width_->attach_to_element(point_);
  // Loaded before they are connected: building the page is no edit.
  const std::shared_ptr<Label> label = point_->get_label(0);
  show_label_->setChecked(label && !label->is_hidden());
  // The vertical tilts have no item: no current item for them.
  const int item = marker_item_of(point_->get_shape());
  marker_->setCurrentIndex(item < kMarkerItems ? item : -1);
  // A magnification beyond the box's range shows clamped and stays stored.
  marker_size_->setValue(static_cast<int>(std::lround(point_->get_shape_magnification() * 100.0)));
  const int placement = point_->get_label_placement();
  if (placement >= 0 && placement < 8) positions_[static_cast<size_t>(placement)]->setChecked(true);

  for (int p = 0; p < 8; ++p)
    connect(positions_[static_cast<size_t>(p)], &QRadioButton::clicked, this, [this, p] {
      point_->set_label_placement(static_cast<GMeasurementPoint::LabelPlacement>(p));
    });
  connect(marker_, qOverload<int>(&QComboBox::currentIndexChanged), this, &StylePage_MeasurementPoint::marker_chosen);
  connect(show_label_, &QCheckBox::toggled, this, [this](bool checked) {
    if (const std::shared_ptr<Label> shown = point_->get_label(0)) shown->set_hidden(!checked);
    point_->notify_changed();
    update_enabled_state();
  });
  connect(marker_size_, qOverload<int>(&QSpinBox::valueChanged), this,
          [this](int percent) { point_->set_shape_magnification(static_cast<float>(percent / 100.0f)); });
  update_enabled_state();
}

StylePage_MeasurementPoint::~StylePage_MeasurementPoint() = default;

void StylePage_MeasurementPoint::marker_chosen(int item) {
  if (!point_ || item < 0 || item >= kMarkerItems) return;
  point_->set_shape(kMarkerValues[item]);
  if (const std::optional<GMeasurementPoint::LabelPlacement> fixed = point_->forced_label_placement()) {
    point_->set_label_placement(*fixed);
    // Checked by the program: no click, so no second write.
    positions_[static_cast<size_t>(*fixed)]->setChecked(true);
  }
  update_enabled_state();
}

void StylePage_MeasurementPoint::update_enabled_state() {
  const bool shown = show_label_->isChecked();
  font_size_->setEnabled(shown);
  const bool free_place = point_ && !point_->forced_label_placement();
  for (QRadioButton* button : positions_) button->setEnabled(shown && free_place);
}
