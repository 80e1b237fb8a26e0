#include "desktop/widgets/ScaleEntryWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"

namespace {

// A side's field above its label, both at most 80 pixels wide.
QLineEdit* add_scale_side(QWidget* owner, QHBoxLayout* row, const char* layout_name, const char* field_name,
                          const char* label_name, const char* text_id) {
  auto* column = new QVBoxLayout();
  column->setObjectName(QString::fromLatin1(layout_name));
  auto* field = new QLineEdit(owner);
  field->setObjectName(QString::fromLatin1(field_name));
  field->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  field->setMaximumWidth(80);
  auto* label = new QLabel(QString::fromStdString(translate(text_id)), owner);
  label->setObjectName(QString::fromLatin1(label_name));
  label->setMaximumWidth(80);
  label->setAlignment(Qt::AlignCenter);
  column->addWidget(field);
  column->addWidget(label);
  row->addLayout(column);
  return field;
}

}  // namespace

ScaleEntryWidget::ScaleEntryWidget(QWidget* parent) : QWidget(parent) {
  qRegisterMetaType<ScaleRatio>("ScaleRatio");
  resize(167, 78);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setObjectName(QStringLiteral("horizontalLayout"));
  row->setContentsMargins(0, 0, 0, 0);
  image_ = add_scale_side(this, row, "verticalLayout", "lineEdit_image", "label_image",
                          "image-settings:calibration:scale:image");
  auto* colon = new QLabel(QStringLiteral(":"), this);
  colon->setObjectName(QStringLiteral("label"));
  colon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  colon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // The colon sits between the fields, before the real side's column.
  row->addWidget(colon);
  real_ = add_scale_side(this, row, "verticalLayout_2", "lineEdit_real", "label_real",
                         "image-settings:calibration:scale:real");
  connect(image_, &QLineEdit::textEdited, this, [this](const QString& text) { on_edited(false, text); });
  connect(real_, &QLineEdit::textEdited, this, [this](const QString& text) { on_edited(true, text); });
  set_scale(ScaleRatio());
}

void ScaleEntryWidget::set_scale(const ScaleRatio& scale) {
  input_.set_ratio(scale);
  image_->setText(QString::fromStdString(scale.image_side_text()));
  real_->setText(QString::fromStdString(scale.real_side_text()));
  update_validity();
}

void ScaleEntryWidget::on_edited(bool real, const QString& text) {
  if (real)
    input_.parse_real_text(text.toStdString());
  else
    input_.parse_image_text(text.toStdString());
  update_validity();
  if (input_.ratio().is_valid()) emit value_changed(input_.ratio());
}

void ScaleEntryWidget::update_validity() {
  const bool valid = input_.ratio().is_valid();
  if (valid == valid_) return;
  valid_ = valid;
  const QString sheet = valid ? QStringLiteral("QLineEdit { color : black; }") : QStringLiteral("QLineEdit { color : red; }");
  image_->setStyleSheet(sheet);
  real_->setStyleSheet(sheet);
  emit valid_changed(valid);
}
