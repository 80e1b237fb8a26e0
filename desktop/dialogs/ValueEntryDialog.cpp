#include "desktop/dialogs/ValueEntryDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/element/GElement.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionInputParser.h"

namespace {

// The parser options from bits 16-31 of the flags word; the rest as the
// value entry always reads.
DimensionInputOptions options_of(uint32_t flags) {
  DimensionInputOptions options;
  options.unit_required = false;
  options.lone_zero_allowed = ((flags >> 16) & 0xff) != 0;
  options.sign_allowed = ((flags >> 24) & 0xff) != 0;
  options.largest_denominator = 128;
  return options;
}

bool is_undefined(const Unit& unit) { return unit.base_unit == BaseUnit::Undefined; }

void set_text_colour(QLineEdit* edit, const QColor& colour) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Text, colour);
  edit->setPalette(palette);
}

}  // namespace

ValueEntryDialog::ValueEntryDialog(QWidget* parent, const std::shared_ptr<EditCoreContext>& context,
                                   int32_t element_id, int label_index, int dimension_index, uint32_t flags)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ValueEntryDialog"));
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  line_edit_ = new QLineEdit(this);
  line_edit_->setObjectName(QStringLiteral("lineEdit_inputText"));
  layout->addWidget(line_edit_);
  button_box_ = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Horizontal, this);
  button_box_->setObjectName(QStringLiteral("buttonBox"));
  layout->addWidget(button_box_);
  connect(button_box_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(button_box_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  setWindowTitle(QString::fromStdString(translate("pc:value-entry:dialog:title")));

  if (context) core_ = context->get_editcore();
  if (core_) element_ = core_->get_element_by_id(element_id);
  if (element_) label_ = std::dynamic_pointer_cast<Label_Dimension>(element_->get_label(label_index));
  if (label_) dimension_ = label_->get_dimension(dimension_index);

  UnitClass unit_class = dimension_ ? dimension_->get_unit_class() : UnitClass::Undefined;
  if (unit_class == UnitClass::Undefined) unit_class = static_cast<UnitClass>(flags & 0xff);
  parser_ = std::make_unique<DimensionInputParser>(unit_class, true, options_of(flags));

  // The value shown so far, to be changed rather than typed anew.
  if (dimension_ && !(label_ && label_->is_text_mode())) {
    const DisplayedValue& shown = dimension_->displayed_value();
    if (shown.string_format != DisplayedValueStyle::Undefined)
      line_edit_->setText(QString::fromStdString(shown.to_string(dimension_->format())));
  }
  read_text(line_edit_->text());
  connect(line_edit_, &QLineEdit::textEdited, this, &ValueEntryDialog::read_text);
  line_edit_->selectAll();
  line_edit_->setFocus();
}

ValueEntryDialog::~ValueEntryDialog() = default;

void ValueEntryDialog::read_text(const QString& text) {
  parser_->reset();
  parser_->add_text(text.toStdString());
  const bool readable = parser_->get_state() != DimensionInputParser::kRejected;
  set_text_colour(line_edit_, readable ? Qt::black : Qt::red);
}

bool ValueEntryDialog::apply_reading() {
  if (!dimension_ || !element_ || parser_->get_state() != DimensionInputParser::kComplete) return false;
  DisplayedValue reading = parser_->get_result();
  DimensionFormat format = dimension_->format();
  const UnitClass unit_class = parser_->unit_class();
  if (reading.string_format == DisplayedValueStyle::Decimal) {
    // A bare number is in the unit shown so far, else in the format's unit.
    Unit unit = reading.unit;
    if (is_undefined(unit) && dimension_->displayed_value().string_format == DisplayedValueStyle::Decimal)
      unit = dimension_->displayed_value().unit;
    if (is_undefined(unit)) unit = format.get_unit(unit_class);
    if (is_undefined(unit)) return false;
    if (reading.set_decimal_text(parser_->get_text(), unit) != 0) return false;
    if (unit_class == UnitClass::Length)
      format.set_template(unit_class, unit.is_imperial() ? DimensionTemplate::LengthDecimalImperial
                                                         : DimensionTemplate::LengthDecimalMetric);
    else if (unit_class == UnitClass::Area)
      format.set_template(unit_class, unit.is_imperial() ? DimensionTemplate::AreaDecimalImperial
                                                         : DimensionTemplate::AreaDecimalMetric);
    if (unit_class == UnitClass::Length || unit_class == UnitClass::Area) format.set_unit_for_class(unit_class, unit);
  } else if (unit_class == UnitClass::Length) {
    const DimensionTemplate t = format.get_template(unit_class);
    if (t != DimensionTemplate::LengthImperialFractionalInches && t != DimensionTemplate::LengthImperialInterleaved)
      format.set_template(unit_class, DimensionTemplate::LengthImperialInterleaved);
  }

  // The dimension opens no step of its own; this one tells the caller's
  // enclosing step that something changed.
  UndoOp step = element_->begin_undo_step("value-entry", 0);
  dimension_->set_format(format);
  dimension_->set_displayed_value(reading);
  if (label_->is_text_mode()) label_->set_text_mode(false);
  step.set_changed(true);
  step.close();
  element_->needs_redraw();
  return true;
}

void ValueEntryDialog::done(int result) {
  if (result == QDialog::Accepted && !apply_reading()) return;
  QDialog::done(result);
}
