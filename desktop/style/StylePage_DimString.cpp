#include "desktop/style/StylePage_DimString.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>

#include "base/i18n/TranslationPool.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "editcore/elements/dimstring/GDimString.h"

StylePage_DimString::StylePage_DimString(QWidget* parent, const std::shared_ptr<GDimString>& chain)
    : QWidget(parent), chain_(chain) {
  auto* form = new QFormLayout(this);
  show_marks_ =
      new QCheckBox(QString::fromStdString(translate("editor:styling:dimstring:show-intersection-marks")), this);
  form->addRow(show_marks_);
  line_width_ = new StyleWidget_LineWidth(this);
  line_width_->setMinimum(1);
  form->addRow(new QLabel(QString::fromStdString(translate("editor:styling:line-width")), this), line_width_);
  font_size_ = new StyleWidget_FontMagnification(this);
  form->addRow(new QLabel(QString::fromStdString(translate("editor:styling:font-size")), this), font_size_);
  line_width_->attach_to_element(chain_);
  font_size_->attach_to_element(chain_);
  show_marks_->setEnabled(chain_ != nullptr);
  // Loaded before it is connected, so building the page records nothing.
  show_marks_->setChecked(chain_ && chain_->get_show_marks());
  connect(show_marks_, &QCheckBox::stateChanged, this, [this](int state) {
    if (chain_) chain_->set_show_marks(state != Qt::Unchecked);
  });
}

StylePage_DimString::~StylePage_DimString() = default;
