#include "desktop/style/StylePage_Freehand.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "base/i18n/TranslationPool.h"
#include "desktop/widgets/LinePatternComboBox.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/style/StandardLinePatterns.h"

namespace {

QString freehand_page_text(const char* id) { return QString::fromStdString(translate(id)); }

QDoubleSpinBox* freehand_width_box(QWidget* parent, double minimum, double start) {
  auto* box = new QDoubleSpinBox(parent);
  box->setDecimals(1);
  box->setRange(minimum, 25.0);
  box->setValue(start);
  return box;
}

}  // namespace

StylePage_Freehand::StylePage_Freehand(QWidget* parent, const std::shared_ptr<GFreehand>& freehand)
    : QWidget(parent) {
  resize(361, 200);
  auto* form = new QFormLayout(this);
  pattern_ = new LinePatternComboBox(this);
  pattern_->setMinimumWidth(150);
  form->addRow(new QLabel(freehand_page_text("editor:styling:line-pattern"), this), pattern_);
  line_width_ = freehand_width_box(this, 0.1, 4.0);
  form->addRow(new QLabel(freehand_page_text("editor:styling:line-width"), this), line_width_);
  outline_width_ = freehand_width_box(this, 0.0, 1.0);
  form->addRow(new QLabel(freehand_page_text("editor:styling:outline-width"), this), outline_width_);

  // The selection decides which strokes change.
  connect(line_width_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double width) {
    if (freehand_) freehand_->set_line_width(false, width);
  });
  connect(outline_width_, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double width) {
    if (freehand_) freehand_->set_outline_width(false, width);
  });
  connect(pattern_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (freehand_ && index >= 0) freehand_->set_line_pattern(getStandardLinePattern(index), false);
  });
  set_freehand(freehand);
}

StylePage_Freehand::~StylePage_Freehand() = default;

void StylePage_Freehand::set_freehand(const std::shared_ptr<GFreehand>& freehand) {
  freehand_ = freehand;
  for (QWidget* w : std::initializer_list<QWidget*>{pattern_, line_width_, outline_width_})
    w->setEnabled(freehand_ != nullptr);
  if (!freehand_) return;
  const QSignalBlocker block_line(line_width_);
  const QSignalBlocker block_outline(outline_width_);
  const QSignalBlocker block_pattern(pattern_);
  // Shown rounded to one decimal; the stroke keeps its own value.
  line_width_->setValue(freehand_->get_line_width());
  outline_width_->setValue(freehand_->get_outline_width());
  // The first selected stroke's pattern; none selected keeps the current item.
  for (const GFreehand::Stroke& stroke : freehand_->get_strokes()) {
    if (!stroke.selected) continue;
    const int index = stroke.line_pattern.get_standard_index();
    if (index >= 0) pattern_->setCurrentIndex(index);
    break;
  }
}
