#include "desktop/widgets/LineEditDimension.h"

#include "editcore/units/DimensionInputParser.h"

LineEditDimension::LineEditDimension(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, &LineEditDimension::colour_text);
}

void LineEditDimension::colour_text(const QString& text) {
  if (text.isEmpty() || !validator_) {
    setStyleSheet(QStringLiteral("color: black"));
    return;
  }
  validator_->reset();
  validator_->add_text(text.toStdString());
  switch (validator_->get_state()) {
    case DimensionInputParser::kRejected:
      setStyleSheet(QStringLiteral("color: red"));
      break;
    case DimensionInputParser::kIncomplete:
      setStyleSheet(QStringLiteral("color: #d25502"));
      break;
    default:
      setStyleSheet(QStringLiteral("color: black"));
      break;
  }
}
