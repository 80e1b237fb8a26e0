#include "desktop/imagesettings/SettingsPage_BackgroundImage_Canvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include "base/i18n/TranslationPool.h"
#include "desktop/widgets/ColorSelectionPopup.h"
#include "desktop/widgets/ColorStyleWidget.h"
#include "editcore/editor/EditCore.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/undo/UndoOp.h"

const std::array<CanvasPreset, 4> SettingsPage_BackgroundImage_Canvas::canvas_scheme_order = {
    CanvasPreset::white, CanvasPreset::black, CanvasPreset::dark_blue, CanvasPreset::custom};

namespace {

QString canvas_page_text(const char* id) { return QString::fromStdString(translate(id)); }

}  // namespace

SettingsPage_BackgroundImage_Canvas::SettingsPage_BackgroundImage_Canvas(
    QWidget* parent, std::shared_ptr<EditCore> core, std::shared_ptr<GLBackgroundImage_Canvas> canvas)
    : QWidget(parent), core_(std::move(core)), canvas_(std::move(canvas)) {
  setAttribute(Qt::WA_DeleteOnClose);
  auto* grid = new QGridLayout(this);
  scheme_ = new QComboBox(this);
  scheme_->setObjectName("comboBox_colorScheme");
  for (const char* id : {"image-settings:canvas:color-scheme:white", "image-settings:canvas:color-scheme:black",
                         "image-settings:canvas:color-scheme:dark-blue", "image-settings:canvas:color-scheme:custom"})
    scheme_->addItem(canvas_page_text(id));
  grid->addWidget(new QLabel(canvas_page_text("image-settings:canvas:color-scheme"), this), 0, 0);
  grid->addWidget(scheme_, 0, 1, 1, 2);
  grid_ = new QCheckBox(canvas_page_text("image-settings:canvas:enable-grid"), this);
  grid_->setObjectName("checkBox_enableGrid");
  grid->addWidget(grid_, 1, 0, 1, 3);
  const char* color_captions[3] = {"image-settings:canvas:background-color", "image-settings:canvas:coarse-grid-color",
                                   "image-settings:canvas:fine-grid-color"};
  QLabel* color_labels[3];
  for (int i = 0; i < 3; ++i) {
    color_labels[i] = new QLabel(canvas_page_text(color_captions[i]), this);
    colors_[i] = new ColorStyleWidget(this);
    colors_[i]->setMinimumWidth(50);
    grid->addWidget(color_labels[i], 2 + i, 0);
    grid->addWidget(colors_[i], 2 + i, 1);
  }
  subdivisions_ = new QSpinBox(this);
  subdivisions_->setObjectName("spinBox_subdivisions");
  subdivisions_->setRange(1, 20);
  subdivisions_->setValue(5);
  auto* subdivisions_label = new QLabel(canvas_page_text("image-settings:canvas:grid-subdivisions"), this);
  grid->addWidget(subdivisions_label, 5, 0);
  grid->addWidget(subdivisions_, 5, 1);
  unit_distance_ = new QLineEdit(this);
  unit_distance_->setObjectName("lineEdit_unitDistance");
  unit_distance_->setPlaceholderText(canvas_page_text("image-settings:canvas:unit-distance-hint"));
  auto* unit_label = new QLabel(canvas_page_text("image-settings:canvas:unit-distance"), this);
  grid->addWidget(unit_label, 6, 0);
  grid->addWidget(unit_distance_, 6, 1);
  grid->setRowStretch(7, 1);
  grid->setColumnStretch(2, 1);
  grid_captions_ = {color_labels[1], color_labels[2], subdivisions_label, unit_label};

  kept_ = canvas_->get_color_scheme();
  select_scheme_item();
  show_colors();
  if (canvas_->is_calibrated()) unit_distance_->setText(QString::fromStdString(canvas_->get_unit_distance().to_string(DimensionFormat())));
  subdivisions_->setValue(canvas_->get_num_subdivisions());
  grid_->setChecked(canvas_->get_pattern() == CanvasPattern::grid);
  update_enabled();

  connect(scheme_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    if (i < 0 || i >= static_cast<int>(canvas_scheme_order.size())) return;
    canvas_->set_preset(canvas_scheme_order[static_cast<size_t>(i)]);
    show_colors();
    core_->needsRedraw(1);
  });
  for (int i = 0; i < 3; ++i)
    connect(colors_[i], &ColorStyleWidget::onColorSelected, this,
            [this, i](ElementColor color) { on_color(i, color.rgba()); });
  connect(grid_, &QCheckBox::stateChanged, this, [this](int state) {
    canvas_->set_pattern(state != 0 ? CanvasPattern::grid : CanvasPattern::none);
    core_->needsRedraw(1);
    update_enabled();
  });
  connect(subdivisions_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int n) { on_subdivisions(n); });
}

void SettingsPage_BackgroundImage_Canvas::select_scheme_item() {
  QSignalBlocker hold(scheme_);
  const CanvasPreset preset = canvas_->get_color_scheme().preset;
  int item = -1;
  for (size_t i = 0; i < canvas_scheme_order.size(); ++i)
    if (canvas_scheme_order[i] == preset) item = static_cast<int>(i);
  scheme_->setCurrentIndex(item >= 0 ? item : 0);
}

void SettingsPage_BackgroundImage_Canvas::show_colors() {
  const CanvasColorScheme& scheme = canvas_->get_color_scheme();
  const uint32_t argb[3] = {scheme.clear_color, scheme.coarse_grid_color, scheme.fine_grid_color};
  for (int i = 0; i < 3; ++i)
    colors_[i]->set_color(ElementColor::from_rgba(static_cast<uint8_t>(argb[i] >> 16), static_cast<uint8_t>(argb[i] >> 8),
                                                  static_cast<uint8_t>(argb[i]), 255));
}

void SettingsPage_BackgroundImage_Canvas::update_enabled() {
  const bool on = canvas_->get_pattern() == CanvasPattern::grid;
  colors_[1]->setEnabled(on);
  colors_[2]->setEnabled(on);
  subdivisions_->setEnabled(on);
  unit_distance_->setEnabled(on);
  for (QLabel* caption : grid_captions_) caption->setEnabled(on);
}

void SettingsPage_BackgroundImage_Canvas::on_color(int index, uint32_t argb) {
  if (index == 0) canvas_->set_clear_color(argb);
  if (index == 1) canvas_->set_coarse_grid_color(argb);
  if (index == 2) canvas_->set_fine_grid_color(argb);
  // A real change made the scheme custom; with no item of its own, custom is shown.
  QSignalBlocker hold(scheme_);
  int item = custom_index_;
  for (size_t i = 0; i < canvas_scheme_order.size(); ++i)
    if (canvas_scheme_order[i] == canvas_->get_color_scheme().preset) item = static_cast<int>(i);
  scheme_->setCurrentIndex(item);
  core_->needsRedraw(1);
}

void SettingsPage_BackgroundImage_Canvas::on_subdivisions(int n) {
  // The canvas's own step merges a run of the spin box into one entry.
  canvas_->set_num_subdivisions(n);
  core_->needsRedraw(1);
}

void SettingsPage_BackgroundImage_Canvas::apply() {
  canvas_->set_unit_distance(core_.get(), unit_distance_->text().toStdString());
}

void SettingsPage_BackgroundImage_Canvas::revert() {
  // Through the setters and in a step of its own: without an enclosing
  // step (the calibration-scale action) the history must not keep the
  // colours given up, or a later undo would bring them back.
  UndoOp step = core_->get_undo_history().begin_step(false, "image-settings:canvas:revert", canvas_.get());
  canvas_->set_clear_color(kept_.clear_color);
  canvas_->set_coarse_grid_color(kept_.coarse_grid_color);
  canvas_->set_fine_grid_color(kept_.fine_grid_color);
  canvas_->set_preset(kept_.preset);
  step.close();
  core_->needsRedraw(1);
}
