#include "desktop/style/StylePage_Angle.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>

#include "base/i18n/TranslationPool.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/labels/Label.h"

StylePage_Angle::StylePage_Angle(QWidget* parent, const std::shared_ptr<GAngle>& angle)
    : QWidget(parent), angle_(angle) {
  resize(299, 210);
  auto* form = new QFormLayout(this);
  show_angle_ = new QCheckBox(QString::fromStdString(translate("editor:styling:angle:show-angle")), this);
  form->addRow(show_angle_);
  line_width_ = new StyleWidget_LineWidth(this);
  // Thinner than the spinner's usual 5 %: an angle's legs may be hairlines.
  line_width_->setMinimum(1);
  line_width_->setValue(100);
  form->addRow(new QLabel(QString::fromStdString(translate("editor:styling:line-width")), this), line_width_);
  line_width_->attach_to_element(angle_);
  connect(show_angle_, &QCheckBox::toggled, this, &StylePage_Angle::on_show_angle_toggled);
  // Connected already: the label's own flag written back is no change.
  show_label_state();
}

StylePage_Angle::~StylePage_Angle() = default;

void StylePage_Angle::show_label_state() {
  const std::shared_ptr<Label> label = angle_ ? angle_->get_label(0) : nullptr;
  show_angle_->setEnabled(label != nullptr);
  show_angle_->setChecked(label && !label->is_hidden());
}

void StylePage_Angle::on_show_angle_toggled(bool checked) {
  const std::shared_ptr<Label> label = angle_ ? angle_->get_label(0) : nullptr;
  if (label) label->set_hidden(!checked);
}
