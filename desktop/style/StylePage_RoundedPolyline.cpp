#include "desktop/style/StylePage_RoundedPolyline.h"

#include <functional>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSlider>

#include "base/i18n/TranslationPool.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"

namespace {

std::string polyline_page_text(const char* id) { return translate(id); }

// The position every corner has (fallback without corners), various when they differ.
int32_t common_corner_value(const GRoundedPolyline& p, int32_t GRoundedPolyline::Corner::*position,
                            int32_t fallback, int32_t various) {
  const size_t count = p.corner_count();
  if (count == 0) return fallback;
  const int32_t first = p.corner(0).*position;
  for (size_t i = 1; i < count; ++i)
    if (p.corner(static_cast<int>(i)).*position != first) return various;
  return first;
}

void add_corner_position_items(ComboBoxEnumMapping<int32_t>& items) {
  items.add_item(GRoundedPolyline::Corner_None,
                 polyline_page_text("editor:styling:rounded-polyline:corner-label-position:none"));
  items.add_item(GRoundedPolyline::Corner_Inside,
                 polyline_page_text("editor:styling:rounded-polyline:corner-label-position:inside"));
  items.add_item(GRoundedPolyline::Corner_OutsideAlong,
                 polyline_page_text("editor:styling:rounded-polyline:corner-label-position:outside-along"));
  items.add_item(GRoundedPolyline::Corner_OutsideOrthogonal,
                 polyline_page_text("editor:styling:rounded-polyline:corner-label-position:outside-orthogonal"));
}

// Shows value (an item is added for "---" when value is various) and sends
// later choices other than various to set.
void bind_position_combo(QWidget* page, QComboBox* combo, ComboBoxEnumMapping<int32_t>& items, int32_t value,
                         int32_t various, const char* various_text, std::function<void(int32_t)> set) {
  if (value == various) items.add_item(various, polyline_page_text(various_text));
  items.set_current_value(value);
  QObject::connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), page,
                   [&items, various, set = std::move(set)](int index) {
                     if (!items.has_index(index)) return;
                     const int32_t chosen = items.value_at(index);
                     if (chosen != various) set(chosen);
                   });
}

}  // namespace

StylePage_RoundedPolyline::StylePage_RoundedPolyline(QWidget* parent,
                                                     const std::shared_ptr<GRoundedPolyline>& polyline)
    : QWidget(parent), polyline_(polyline) {
  auto* form = new QFormLayout(this);
  auto add_row = [&](const char* caption, QComboBox*& combo, ComboBoxEnumMapping<int32_t>& items) {
    combo = new QComboBox(this);
    form->addRow(new QLabel(QString::fromStdString(polyline_page_text(caption)), this), combo);
    items.set_combo(combo);
    items.clear();
  };
  add_row("editor:styling:rounded-polyline:edge-label-position", edge_, edge_items_);
  edge_->setMinimumWidth(150);
  add_row("editor:styling:rounded-polyline:radius-label-position", radius_, radius_items_);
  add_row("editor:styling:rounded-polyline:angle-label-position", angle_, angle_items_);
  add_row("editor:styling:rounded-polyline:side-length-mode", side_, side_items_);
  opacity_ = new QSlider(Qt::Horizontal, this);
  // Never fainter than 32: the band must stay visible.
  opacity_->setRange(32, 255);
  opacity_->setSingleStep(1);
  form->addRow(new QLabel(QStringLiteral("Opacity"), this), opacity_);

  edge_items_.add_item(GRoundedPolyline::Edge_None,
                       polyline_page_text("editor:styling:rounded-polyline:edge-label-position:none"));
  edge_items_.add_item(GRoundedPolyline::Edge_OutsideAlong,
                       polyline_page_text("editor:styling:rounded-polyline:edge-label-position:outside-along"));
  add_corner_position_items(radius_items_);
  add_corner_position_items(angle_items_);
  side_items_.add_item(GRoundedPolyline::Side_Tangent,
                       polyline_page_text("editor:styling:rounded-polyline:side-length-mode:tangent-length"));
  side_items_.add_item(GRoundedPolyline::Side_TangentRadii,
                       polyline_page_text("editor:styling:rounded-polyline:side-length-mode:tangent-plus-radius"));
  side_items_.add_item(GRoundedPolyline::Side_Miter,
                       polyline_page_text("editor:styling:rounded-polyline:side-length-mode:miter-joint"));
  for (QWidget* w : std::initializer_list<QWidget*>{edge_, radius_, angle_, side_, opacity_})
    w->setEnabled(polyline_ != nullptr);
  if (!polyline_) return;
  GRoundedPolyline* p = polyline_.get();
  bind_position_combo(this, edge_, edge_items_, edge_label_of(*p), kEdgeVarious,
                      "editor:styling:rounded-polyline:edge-label-position:various",
                      [p](int32_t v) { p->set_edge_label(v); });
  bind_position_combo(this, radius_, radius_items_, radius_label_of(*p), kCornerVarious,
                      "editor:styling:rounded-polyline:corner-label-position:various",
                      [p](int32_t v) { p->set_radius_label(v); });
  bind_position_combo(this, angle_, angle_items_, angle_label_of(*p), kCornerVarious,
                      "editor:styling:rounded-polyline:corner-label-position:various",
                      [p](int32_t v) { p->set_angle_label(v); });
  if (p->is_rebar())
    side_items_.add_item(GRoundedPolyline::Side_Rebar,
                         polyline_page_text("editor:styling:rounded-polyline:side-length-mode:rebar"));
  // A mode without an item leaves the first item shown, unwritten.
  side_items_.set_current_value(p->get_side_length_mode());
  connect(side_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, p](int index) {
    if (side_items_.has_index(index)) p->set_side_length_mode(side_items_.value_at(index));
  });
  // A stored opacity below the slider's range shows clamped, unwritten.
  opacity_->setValue(p->get_opacity());
  connect(opacity_, &QSlider::valueChanged, this,
          [p](int value) { p->set_opacity(static_cast<uint8_t>(value)); });
}

StylePage_RoundedPolyline::~StylePage_RoundedPolyline() = default;

int32_t StylePage_RoundedPolyline::edge_label_of(const GRoundedPolyline& polyline) {
  return common_corner_value(polyline, &GRoundedPolyline::Corner::edge_label_position,
                             polyline.get_edge_label_position(), kEdgeVarious);
}

int32_t StylePage_RoundedPolyline::radius_label_of(const GRoundedPolyline& polyline) {
  return common_corner_value(polyline, &GRoundedPolyline::Corner::radius_label_position,
                             polyline.get_radius_label_position(), kCornerVarious);
}

int32_t StylePage_RoundedPolyline::angle_label_of(const GRoundedPolyline& polyline) {
  return common_corner_value(polyline, &GRoundedPolyline::Corner::angle_label_position,
                             polyline.get_angle_label_position(), kCornerVarious);
}
