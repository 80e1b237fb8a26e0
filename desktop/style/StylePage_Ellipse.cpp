#include "desktop/style/StylePage_Ellipse.h"

#include <QFormLayout>
#include <QLabel>

#include "base/i18n/TranslationPool.h"
#include "desktop/style/StyleWidget_Color.h"
#include "desktop/style/StyleWidget_Color_Interface_FillColor.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "desktop/widgets/LinePatternComboBox.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/style/StandardLinePatterns.h"

namespace {

QString ellipse_page_text(const char* id) { return QString::fromStdString(translate(id)); }

}  // namespace

StylePage_Ellipse::StylePage_Ellipse(QWidget* parent, const std::shared_ptr<GEllipse>& ellipse)
    : QWidget(parent), ellipse_(ellipse) {
  resize(361, 200);
  auto* form = new QFormLayout(this);
  pattern_ = new LinePatternComboBox(this);
  pattern_->setMinimumWidth(150);
  form->addRow(new QLabel(ellipse_page_text("editor:styling:line-pattern"), this), pattern_);
  line_width_ = new StyleWidget_LineWidth(this);
  line_width_->setMinimum(1);
  line_width_->setSingleStep(10);
  line_width_->setValue(100);
  form->addRow(new QLabel(ellipse_page_text("editor:styling:line-width"), this), line_width_);
  fill_color_ = new StyleWidget_Color(this);
  form->addRow(new QLabel(ellipse_page_text("editor:styling:fill-color"), this), fill_color_);

  line_width_->attach_to_element(ellipse_);
  connect(pattern_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (ellipse_ && index >= 0) ellipse_->set_line_pattern(getStandardLinePattern(index));
  });
  if (ellipse_) fill_color_->attach_to_element(ellipse_, std::make_unique<StyleWidget_Color_Interface_FillColor>(ellipse_));
  pattern_->setEnabled(ellipse_ != nullptr);
  fill_color_->setEnabled(ellipse_ != nullptr);
  select_line_pattern();
}

StylePage_Ellipse::~StylePage_Ellipse() = default;

void StylePage_Ellipse::select_line_pattern() {
  if (!ellipse_) return;
  const int index = ellipse_->get_line_pattern().get_standard_index();
  // The handler writes the ellipse's own pattern back, which is no change.
  if (index >= 0) pattern_->setCurrentIndex(index);
}
