#include "desktop/style/StylePage_PerspectiveLine.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>

#include "base/i18n/TranslationPool.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"

namespace {

QString perspline_page_text(const char* id) { return QString::fromStdString(translate(id)); }

}  // namespace

StylePage_PerspectiveLine::StylePage_PerspectiveLine(QWidget* parent, const std::shared_ptr<GPerspectiveLine>& line)
    : QWidget(parent), line_(line) {
  resize(279, 126);
  auto* form = new QFormLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  line_width_ = new StyleWidget_LineWidth(this);
  line_width_->setValue(100);
  form->addRow(new QLabel(perspline_page_text("editor:styling:line-width"), this), line_width_);
  font_size_ = new StyleWidget_FontMagnification(this);
  font_size_->setValue(100);
  form->addRow(new QLabel(perspline_page_text("editor:styling:font-size"), this), font_size_);
  always_show_grid_ = new QCheckBox(perspline_page_text("editor:styling:perspective-line:always-show-grid"), this);
  form->addRow(always_show_grid_, static_cast<QWidget*>(nullptr));

  line_width_->attach_to_element(line_);
  font_size_->attach_to_element(line_);
  connect(always_show_grid_, &QCheckBox::toggled, this, [this](bool checked) {
    // The page never writes "never": unchecked means shown while active.
    if (line_) line_->set_grid_visibility(checked ? GRectRef::grid_always : GRectRef::grid_if_active);
  });
  // Connected already: the setter ignores the value the line has.
  always_show_grid_->setChecked(line_ && line_->get_grid_visibility() == GRectRef::grid_always);
}

StylePage_PerspectiveLine::~StylePage_PerspectiveLine() = default;
