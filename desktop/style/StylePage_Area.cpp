#include "desktop/style/StylePage_Area.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include "base/i18n/TranslationPool.h"
#include "desktop/style/EnumComboBox_Area_LabelPlacement.h"
#include "desktop/style/StyleWidget_Color.h"
#include "desktop/style/StyleWidget_Color_Interface_FillColor.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "desktop/style/StyleWidget_PercentageSpinner.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/labels/Label_Dimension.h"

namespace {

QString area_page_text(const char* id) { return QString::fromStdString(translate(id)); }

bool area_label_shown(const std::shared_ptr<Label_Dimension>& label) { return label && !label->is_hidden(); }

}  // namespace

StylePage_Area::StylePage_Area(QWidget* parent, const std::shared_ptr<GArea>& area) : QWidget(parent), area_(area) {
  resize(539, 265);
  auto* form = new QFormLayout(this);
  show_area_ = new QCheckBox(area_page_text("editor:styling:area:show-area-label"), this);
  form->addRow(show_area_);
  show_perimeter_ = new QCheckBox(area_page_text("editor:styling:area:show-perimeter-label"), this);
  form->addRow(show_perimeter_);
  edge_labels_ = new EnumComboBox_Area_LabelPlacement(this);
  for (const char* id : {"editor:styling:area:show-edge-labels:none", "editor:styling:area:show-edge-labels:custom",
                         "editor:styling:area:show-edge-labels:all"})
    edge_labels_->addItem(area_page_text(id));
  form->addRow(new QLabel(area_page_text("editor:styling:area:show-edge-labels"), this), edge_labels_);
  edge_font_size_ = new StyleWidget_PercentageSpinner(this);
  edge_font_size_->setValue(100);
  form->addRow(new QLabel(area_page_text("editor:styling:area:edge-labels-font-size"), this), edge_font_size_);
  line_width_ = new StyleWidget_LineWidth(this);
  form->addRow(new QLabel(area_page_text("editor:styling:line-width"), this), line_width_);
  fill_color_ = new StyleWidget_Color(this);
  form->addRow(new QLabel(area_page_text("editor:styling:fill-color"), this), fill_color_);
  fill_opacity_ = new QSlider(Qt::Horizontal, this);
  fill_opacity_->setRange(0, 255);
  fill_opacity_->setSingleStep(1);
  form->addRow(new QLabel(area_page_text("editor:styling:fill-color-opacity"), this), fill_opacity_);

  set_widgets_from_area();
  if (area_) {
    // Edge labels toggled on the canvas, corners added or dragged: the
    // combo and the enabled states follow.
    area_listener_ = area_->change_listeners().subscribe([this] { show_area_state(); });
  }

  connect(show_area_, &QCheckBox::stateChanged, this, [this](int state) {
    if (area_) area_->set_show_area(state != Qt::Unchecked);
  });
  connect(show_perimeter_, &QCheckBox::stateChanged, this, [this](int state) {
    if (area_) area_->set_show_perimeter(state != Qt::Unchecked);
  });
  connect(edge_labels_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (!area_ || index < 0 || index >= static_cast<int>(edge_labels_->values.size())) return;
    area_->set_show_edge_labels(static_cast<int>(edge_labels_->values[static_cast<size_t>(index)]));
    // The spinner is never enabled while every edge label is hidden.
    show_area_state();
  });
  connect(fill_opacity_, &QSlider::valueChanged, this, [this](int value) {
    if (area_) area_->set_fill_transparency(static_cast<uint8_t>(value));
  });
  connect(fill_color_, &StyleWidget_Color::onColorSelected, this, [this] { set_widgets_from_area(); });
  connect(fill_color_, &StyleWidget_Color::onExtraSelected, this, [this] { set_widgets_from_area(); });
}

StylePage_Area::~StylePage_Area() = default;

void StylePage_Area::set_widgets_from_area() {
  GArea* area = area_.get();
  if (area) {
    edge_font_size_->attach_to_element(
        area_, [area] { return area->get_edge_font_magnification(); },
        [area](float factor) { area->set_edge_font_magnification(factor); });
  } else {
    edge_font_size_->attach_to_element(nullptr, nullptr, nullptr);
  }
  line_width_->attach_to_element(area_);
  fill_color_->attach_to_element(
      area_, area_ ? std::make_unique<StyleWidget_Color_Interface_FillColor>(area_) : nullptr);
  show_area_state();
}

void StylePage_Area::show_area_state() {
  for (QWidget* w : std::initializer_list<QWidget*>{show_area_, show_perimeter_, edge_labels_, fill_color_})
    w->setEnabled(area_ != nullptr);
  if (!area_) {
    fill_opacity_->setEnabled(false);
    return;
  }
  // Signals blocked: what the area holds is shown, not written back.
  {
    const QSignalBlocker block_area(show_area_);
    const QSignalBlocker block_perimeter(show_perimeter_);
    show_area_->setChecked(area_label_shown(area_->get_area_label()));
    show_perimeter_->setChecked(area_label_shown(area_->get_perimeter_label()));
  }
  const int state = area_->get_edge_labels_check_state();
  {
    const QSignalBlocker block(edge_labels_);
    const int index = edge_labels_->index_of(static_cast<GArea::LabelPlacement>(state));
    edge_labels_->setCurrentIndex(index < 0 ? 0 : index);
  }
  // A fully transparent fill has no opacity to set; its byte stays stored.
  fill_opacity_->setEnabled(area_->get_fill_color().resolved(false, 0, false).get_alpha() != 0);
  {
    const QSignalBlocker block(fill_opacity_);
    fill_opacity_->setValue(area_->get_fill_transparency());
  }
  edge_font_size_->setEnabled(state != 0);
}
