#include "desktop/style/StylePage_Counter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "base/i18n/TranslationPool.h"
#include "desktop/style/DialogRenameCounter.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "desktop/style/CounterShapeCombo.h"
#include "editcore/elements/counter/GCounter.h"

namespace {

QString counter_page_text(const char* id) { return QString::fromStdString(translate(id)); }

}  // namespace

StylePage_Counter::StylePage_Counter(QWidget* parent, const std::shared_ptr<GCounter>& counter)
    : QWidget(parent), counter_(counter) {
  auto* form = new QFormLayout(this);
  shape_ = new QComboBox(this);
  form->addRow(new QLabel(counter_page_text("editor:styling:counter:shape"), this), shape_);
  filled_ = new QCheckBox(counter_page_text("editor:styling:counter:filled-shape"), this);
  form->addRow(filled_);
  font_size_ = new StyleWidget_FontMagnification(this);
  font_size_->setMinimumWidth(80);
  form->addRow(new QLabel(counter_page_text("editor:styling:font-size"), this), font_size_);
  line_width_ = new StyleWidget_LineWidth(this);
  line_width_->setMinimumWidth(80);
  form->addRow(new QLabel(counter_page_text("editor:styling:line-width"), this), line_width_);
  start_value_ = new QSpinBox(this);
  start_value_->setRange(0, 999);
  start_value_->setMinimumWidth(80);
  form->addRow(new QLabel(counter_page_text("editor:styling:counter:start-value"), this), start_value_);
  rename_ = new QPushButton(counter_page_text("editor:styling:counter:rename"), this);
  form->addRow(rename_, static_cast<QWidget*>(nullptr));

  font_size_->attach_to_element(counter_);
  line_width_->attach_to_element(counter_);
  for (QWidget* w : std::initializer_list<QWidget*>{shape_, filled_, start_value_, rename_}) w->setEnabled(counter_ != nullptr);
  // Loaded before they are connected; a start value beyond 999 shows
  // clamped and is written only when the user changes the box.
  filled_->setChecked(counter_ && counter_->get_mode() == GCounter::kModeFilledBkgColor);
  if (counter_) start_value_->setValue(counter_->get_start_value());
  connect(filled_, &QCheckBox::stateChanged, this, [this](int state) {
    if (counter_) counter_->set_mode(state != Qt::Unchecked ? GCounter::kModeFilledBkgColor : GCounter::kModeOutline);
  });
  shapes_.set_combo(shape_);
  shapes_.clear();
  fill_counter_shape_combo(shapes_);
  connect(shape_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (!counter_ || !shapes_.has_index(index)) return;
    const int32_t shape = shapes_.value_at(index);
    counter_->set_shape(shape);
    update_filled_shape_enabled(shape);
  });
  connect(start_value_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
    if (counter_) counter_->set_start_value(value);
  });
  // The dialog changes the group itself; the page is not refreshed afterwards.
  connect(rename_, &QPushButton::clicked, this, [counter = counter_, page = this] {
    if (!counter) return;
    DialogRenameCounter dialog(counter, page);
    dialog.exec();
  });
  if (!counter_) return;
  // A shape no item has stays on the first item.
  shapes_.set_current_value(GCounter::Shape(counter_->get_shape()));
  update_filled_shape_enabled(counter_->get_shape());
}

StylePage_Counter::~StylePage_Counter() = default;

void StylePage_Counter::update_filled_shape_enabled(int32_t shape) {
  filled_->setEnabled(counter_ && GCounter::allowed_draw_modes(shape).count(GCounter::kModeFilledBkgColor) > 0);
}
