#include "desktop/contexttoolbars/DialogRoundedPolylineExpansion.h"

#include <cmath>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/widgets/LineEditDimension.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/units/DimensionInputParser.h"

namespace {

// A unit is required, "0" alone is complete, a sign is allowed, fractions up to 1/128.
constexpr DimensionInputOptions kExpansionOffsetOptions{true, true, true, 128};

QString core_text(const char* id) { return QString::fromStdString(translate(id)); }

}  // namespace

DialogRoundedPolylineExpansion::DialogRoundedPolylineExpansion(const std::shared_ptr<GRoundedPolyline>& element,
                                                               QWidget* parent)
    : QDialog(parent),
      element_(element),
      validator_(std::make_unique<DimensionInputParser>(UnitClass::Length, true, kExpansionOffsetOptions)) {
  setObjectName(QStringLiteral("DialogRoundedPolylineExpansion"));
  resize(242, 86);
  setWindowTitle(core_text("editor:rounded-polyline:expand:dialog:window-title"));
  auto* outer = new QVBoxLayout(this);
  outer->setObjectName(QStringLiteral("verticalLayout"));
  auto* row = new QHBoxLayout();
  row->setObjectName(QStringLiteral("horizontalLayout"));
  auto* label = new QLabel(core_text("editor:rounded-polyline:expand:expand-by:prefix"), this);
  label->setObjectName(QStringLiteral("label_expandWidth"));
  field_ = new LineEditDimension(this);
  field_->setObjectName(QStringLiteral("lineEdit_expandWidth"));
  field_->setPlaceholderText(core_text("editor:rounded-polyline:expand:expand-by:hint"));
  row->addWidget(label);
  row->addWidget(field_);
  outer->addLayout(row);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons_->setObjectName(QStringLiteral("buttonBox"));
  outer->addWidget(buttons_);

  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons_, &QDialogButtonBox::accepted, this, &DialogRoundedPolylineExpansion::on_accept);
  field_->set_validator(validator_.get());
  // Connected after the field's own handler, which feeds the text to the validator.
  connect(field_, &QLineEdit::textEdited, this, &DialogRoundedPolylineExpansion::update_ok);
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
}

DialogRoundedPolylineExpansion::~DialogRoundedPolylineExpansion() = default;

void DialogRoundedPolylineExpansion::update_ok(const QString& text) {
  // The field leaves the validator as it was for an empty text.
  bool ok = !text.isEmpty() && validator_->get_state() == DimensionInputParser::kComplete;
  if (ok) {
    const DimensionValue value = validator_->get_result().to_value();
    // Digit runs beyond any number read as infinite.
    ok = !value.undefined && std::isfinite(value.value);
  }
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

void DialogRoundedPolylineExpansion::on_accept() {
  // Millimetres of the reference plane; negative moves the contour inwards.
  const double offset = validator_->get_result().to_value().value;
  if (!element_->can_expand_by(offset)) {
    show_message_dialog(1, translate("editor:rounded-polyline:action:expand:invalid-expansion-offset"), this);
    return;
  }
  element_->expand(offset);
  done(QDialog::Accepted);
}
