/*
 * Connects a text field, a unit box and an attach button to one dimension of a label. Typed text
 * is fed to validator_, and its state decides whether the text becomes a value, becomes the
 * label's free text or is only marked red. update_from_dimension is the way back, from the
 * dimension to the controls. set_dimension must run first, since it builds the validator and the
 * entry list that the other methods rely on. commit makes the final decision when the user is
 * done.
 */
#include "desktop/valueentry/ValueEntryWidget.h"

#include <cmath>

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include "base/core/CrashLog.h"
#include "base/i18n/TranslationPool.h"
#include "desktop/dialogs/MessageBoxes.h"
#include "desktop/widgets/UiMetrics.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionInputParser.h"

namespace {

UnitClass unit_class_of(uint8_t c) { return static_cast<UnitClass>(c); }

// The two templates whose text mixes whole inches or feet with fractions; they belong to the
// imperial entry of the box, not to a single unit.
bool is_fractional_template(DimensionTemplate t) {
  return t == DimensionTemplate::LengthImperialFractionalInches || t == DimensionTemplate::LengthImperialInterleaved;
}

}  // namespace

ValueEntryWidget::ValueEntryWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ValueEntryWidget"));
  resize(755, 58);
  auto* layout = new QHBoxLayout(this);
  layout->setObjectName(QStringLiteral("horizontalLayout"));
  layout->setContentsMargins(0, 0, 0, 0);
  caption_ = new QLabel(this);
  caption_->setObjectName(QStringLiteral("label_value"));
  line_edit_ = new QLineEdit(this);
  line_edit_->setObjectName(QStringLiteral("lineEdit_inputText"));
  unit_box_ = new QComboBox(this);
  unit_box_->setObjectName(QStringLiteral("comboBox_unit"));
  attach_button_ = new QPushButton(this);
  attach_button_->setObjectName(QStringLiteral("pushButton_attach"));
  layout->addWidget(caption_);
  layout->addWidget(line_edit_, 1);
  layout->addWidget(unit_box_);
  layout->addWidget(attach_button_);
  caption_->setText(QString::fromStdString(translate("pc:value-entry:dimension-value")));
  attach_button_->setText(QString());
}

ValueEntryWidget::~ValueEntryWidget() = default;

// Can be called again for another dimension: old connections go first, then the pointers, options
// and validator are replaced. A failed lookup leaves dimension_ null and the widget disabled.
void ValueEntryWidget::set_dimension(const std::shared_ptr<EditCore>& core, int32_t element_id, int label_index,
                                     int dimension_index, uint32_t flags) {
  disconnect(attach_button_, nullptr, this, nullptr);
  disconnect(line_edit_, nullptr, this, nullptr);
  disconnect(unit_box_, nullptr, this, nullptr);
  core_ = core;
  element_ = core_ ? core_->get_element_by_id(element_id) : nullptr;
  label_ = element_ ? std::dynamic_pointer_cast<Label_Dimension>(element_->get_label(label_index)) : nullptr;
  dimension_ = label_ ? label_->get_dimension(dimension_index) : nullptr;
  label_index_ = label_index;
  dimension_index_ = dimension_index;
  unit_class_ = static_cast<uint8_t>(dimension_ ? dimension_->get_unit_class() : UnitClass::Undefined);

  // Each flag fills one byte of flags: bits 16 to 23 allow a lone zero, bits 24 to 31 allow a
  // sign. With 0x01000000 a sign is accepted but zero is not, so value_required_ is true.
  options_ = DimensionInputOptions{};
  options_.unit_required = false;
  options_.lone_zero_allowed = ((flags >> 16) & 0xff) != 0;
  options_.sign_allowed = ((flags >> 24) & 0xff) != 0;
  options_.largest_denominator = 128;
  value_required_ = !options_.lone_zero_allowed;
  // Built after the options are filled in, because it is given them here.
  validator_ = std::make_unique<DimensionInputParser>(unit_class_of(unit_class_), true, options_);
  fed_ = false;

  attach_button_->setCheckable(true);
  QIcon icon;
  icon.addFile(QStringLiteral(":/icons/editor/attach_to_reference.svg"), QSize(), QIcon::Normal, QIcon::On);
  icon.addFile(QStringLiteral(":/icons/editor/detach_from_reference.svg"), QSize(), QIcon::Normal, QIcon::Off);
  attach_button_->setIcon(icon);
  if (UiMetrics::instance().icon_size.isValid()) attach_button_->setIconSize(UiMetrics::instance().icon_size);
  attach_button_->setToolTip(QString::fromStdString(translate("pc:value-entry:attach-button:tooltip")));

  // Bound to nothing: nothing to show and nothing to change.
  if (!dimension_) {
    {
      QSignalBlocker blocker(unit_box_);
      unit_box_->clear();
    }
    entries_.clear();
    current_entry_ = -1;
    setEnabled(false);
    return;
  }
  setEnabled(true);

  connect(attach_button_, &QPushButton::clicked, this, &ValueEntryWidget::on_attach_clicked);
  connect(line_edit_, &QLineEdit::textEdited, this, &ValueEntryWidget::on_text_edited);
  connect(unit_box_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ValueEntryWidget::on_unit_selected);
  {
    QSignalBlocker blocker(unit_box_);
    unit_box_->clear();
  }
  current_entry_ = -1;
  entries_ = UnitSelectionEntry::list_for(unit_class_of(unit_class_));
  // Separators take an index in the box as well, so entries_[i] describes box item i throughout.
  // Adding the first item makes it current and calls on_unit_selected(0), which sets only
  // current_entry_ because fed_ is still false.
  for (const UnitSelectionEntry& entry : entries_) {
    if (entry.kind == UnitSelectionEntryKind_Separator)
      unit_box_->insertSeparator(unit_box_->count());
    else
      unit_box_->addItem(QString::fromStdString(entry.text));
  }

  // Remembered so that detaching and attaching again can return to the same reference.
  has_remembered_reference_ = element_->get_reference_id() != 0;
  remembered_reference_ = element_->get_reference_id();
  // An element that takes no reference (a reference itself) has nothing to attach to.
  attach_button_->setEnabled(core_->count_references() != 0 && element_->can_attach_to_reference());

  update_from_dimension();
  // Bits 8 to 15 of flags can mark the dimension as attached even when the element has no
  // reference id; 0x100 is enough. Attached dimensions cannot be typed into.
  attached_ = ((flags >> 8) & 0xff) != 0 || element_->get_reference_id() != 0;
  line_edit_->setEnabled(!attached_);
  unit_box_->setEnabled(!attached_);
  {
    QSignalBlocker blocker(attach_button_);
    attach_button_->setChecked(attached_);
  }
  update_from_dimension();
  line_edit_->setFocus();
}

void ValueEntryWidget::refresh() {
  if (dimension_) update_from_dimension();
}

// Takes any index, including the -1 of an empty selection, and answers false outside the list.
bool ValueEntryWidget::entry_is(int index, int32_t kind) const {
  return index >= 0 && index < static_cast<int>(entries_.size()) && entries_[index].kind == kind;
}

// Resets first because add_text adds to what the validator holds. fed_ tells an empty field from
// one whose text is merely incomplete.
void ValueEntryWidget::feed(const QString& text) {
  validator_->reset();
  validator_->add_text(text.toStdString());
  fed_ = !text.isEmpty();
}

void ValueEntryWidget::set_text_red(bool red) {
  QPalette palette = line_edit_->palette();
  // Set for all colour groups, so the colour also holds while the field is disabled.
  palette.setColor(QPalette::All, QPalette::Text, red ? QColor(Qt::red) : QColor(Qt::black));
  line_edit_->setPalette(palette);
}

void ValueEntryWidget::set_free_text(const QString& text) {
  // A dimension that must have a value never turns into free text; the label stays as it was.
  if (value_required_) return;
  label_->set_text_mode(true);
  label_->set_text(text.toStdString());
}

// Writes to the controls only. setText does not raise textEdited, so the text must be fed to the
// validator by hand, and nothing flows back to the label.
void ValueEntryWidget::update_from_dimension() {
  validator_->reset();
  fed_ = false;
  if (label_->is_text_mode()) {
    select_unit_entry_kind(UnitSelectionEntryKind_Text);
    const QString text = QString::fromStdString(label_->get_free_text());
    line_edit_->setText(text);
    feed(text);
    set_text_red(true);
    update_entry_states();
    return;
  }
  const DisplayedValue shown = dimension_->get_displayed_value();
  const bool has_value = dimension_->value_is_master() && !dimension_->value().undefined;
  set_text_red(false);
  if (has_value || shown.string_format != DisplayedValueStyle::Undefined) {
    if (shown.string_format != DisplayedValueStyle::Undefined) {
      const QString text = QString::fromStdString(shown.to_string(dimension_->format()));
      line_edit_->setText(text);
      feed(text);
    }
    if (shown.string_format != DisplayedValueStyle::Decimal) {
      select_unit_entry_kind(UnitSelectionEntryKind_Imperial);
      update_entry_states();
      return;
    }
    // A decimal text selects its own unit, whereas other styles took the imperial entry above.
    select_unit_entry(shown.unit);
  } else if (is_fractional_template(dimension_->format().get_template(unit_class_of(unit_class_)))) {
    select_unit_entry_kind(UnitSelectionEntryKind_Imperial);
  } else {
    select_unit_entry(shown.unit);
  }
  update_entry_states();
}

// Signals are blocked so that a selection made by code does not run on_unit_selected, which would
// rewrite the typed text.
void ValueEntryWidget::select_index(int index) {
  QSignalBlocker blocker(unit_box_);
  if (index >= 0) {
    unit_box_->setCurrentIndex(index);
    current_entry_ = index;
    return;
  }
  // No match: the box shows the text entry, the current entry stays.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].kind == UnitSelectionEntryKind_Text) unit_box_->setCurrentIndex(static_cast<int>(i));
}

void ValueEntryWidget::select_unit_entry_kind(int32_t kind) {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].kind == kind) return select_index(static_cast<int>(i));
  select_index(-1);
}

// The prefix is compared only for units that take one. For centimetres the mm entry at 0 has the
// same base unit but another prefix, so the search goes on to cm at 1; inches match on the base
// unit alone.
void ValueEntryWidget::select_unit_entry(const Unit& unit) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    const UnitSelectionEntry& e = entries_[i];
    if (e.kind != UnitSelectionEntryKind_Unit || e.unit.base_unit != unit.base_unit) continue;
    if (unit.takes_metric_prefix() && e.unit.metric_prefix != unit.metric_prefix) continue;
    return select_index(static_cast<int>(i));
  }
  select_index(-1);
}

// Tries the text on two fresh parsers, leaving validator_ untouched, and disables the entries that
// could not read it. Only a rejection disables, so an unfinished text keeps its choices. The text
// entry is not touched and stays available.
void ValueEntryWidget::update_entry_states() {
  const std::string text = line_edit_->text().toStdString();
  DimensionInputParser plain(unit_class_of(unit_class_), false, options_);
  plain.add_text(text);
  const bool units_possible = plain.get_state() != DimensionInputParser::kRejected;
  bool imperial_possible = false;
  if (unit_class_of(unit_class_) == UnitClass::Length) {
    DimensionInputParser imperial(DimensionTemplate::LengthImperialInterleaved, options_);
    imperial.add_text(text);
    imperial_possible = imperial.get_state() != DimensionInputParser::kRejected;
  }
  auto* model = qobject_cast<QStandardItemModel*>(unit_box_->model());
  if (!model) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    QStandardItem* item = model->item(static_cast<int>(i));
    if (!item) continue;
    if (entries_[i].kind == UnitSelectionEntryKind_Unit) item->setEnabled(units_possible);
    if (entries_[i].kind == UnitSelectionEntryKind_Imperial) item->setEnabled(imperial_possible);
  }
}

// Turns the validator's text into a displayed value, or returns false if it gives no usable one.
// out may already be overwritten when false is returned, so callers must not use it then.
bool ValueEntryWidget::build_reading(const Unit& named, DisplayedValue& out) const {
  if (validator_->get_state() != DimensionInputParser::kComplete) return false;
  const UnitClass c = unit_class_of(unit_class_);
  out = DisplayedValue();
  out.unit_class = c;
  if (validator_->candidate_flag()) {
    // A unit named in the text wins over the box: a bare 25 with cm selected reads as 25 cm. If
    // neither supplies a unit, there is no reading.
    Unit unit = named;
    if (unit.base_unit == BaseUnit::Undefined) {
      const int box = unit_box_->currentIndex();
      if (entry_is(box, UnitSelectionEntryKind_Unit)) unit = entries_[box].unit;
    }
    if (unit.base_unit == BaseUnit::Undefined) return false;
    if (out.set_decimal_text(validator_->get_text(), unit) != 0) return false;
  } else {
    out.set_imperial_text(validator_->get_text());
  }
  // Readings that convert to no finite number are no value; nor is 0 for a
  // length that must not be 0.
  const DimensionValue v = out.to_value();
  if (v.undefined || v.illegal || !std::isfinite(v.value)) return false;
  if (value_required_ && v.value == 0) return false;
  return true;
}

// Refines the validator's state with what the dimension accepts, so a text that parses but gives
// no allowed value is reported as rejected.
int ValueEntryWidget::reading_state() const {
  const int state = validator_->get_state();
  if (value_required_ && state == DimensionInputParser::kIncomplete && fed_) {
    // A lone zero is only incomplete here, but it is no length either.
    DimensionInputOptions zero = options_;
    zero.lone_zero_allowed = true;
    // Parses the text again with zero allowed. For 0 the validator says incomplete, the probe says
    // complete with number 0, and the result is rejected, so the field turns red.
    DimensionInputParser probe(unit_class_of(unit_class_), true, zero);
    probe.add_text(line_edit_->text().toStdString());
    if (probe.get_state() == DimensionInputParser::kComplete) {
      const DisplayedValue r = probe.get_result();
      // A decimal result is tested by its bare number, which needs no unit; other styles are
      // converted first.
      const double number = r.string_format == DisplayedValueStyle::Decimal ? r.number_value() : r.to_value().value;
      if (number == 0) return DimensionInputParser::kRejected;
    }
  }
  if (state != DimensionInputParser::kComplete) return state;
  Unit named;
  validator_->find_complete_candidate(&named);
  DisplayedValue reading;
  if (build_reading(named, reading)) return state;
  // A complete reading that only lacks its unit stays complete; the commit
  // then asks for the unit.
  if (validator_->candidate_flag() && named.base_unit == BaseUnit::Undefined) {
    const int box = unit_box_->currentIndex();
    if (!entry_is(box, UnitSelectionEntryKind_Unit)) return state;
  }
  return DimensionInputParser::kRejected;
}

// Writes a complete reading to the dimension and leaves free text mode. On false nothing has been
// changed, so the caller can still store the text or report an error.
bool ValueEntryWidget::apply_reading(const Unit& named) {
  DisplayedValue reading;
  if (!build_reading(named, reading)) return false;
  const UnitClass c = unit_class_of(unit_class_);
  DimensionFormat format = dimension_->format();
  if (reading.string_format == DisplayedValueStyle::Decimal) {
    // Length and area adopt the typed unit and the matching metric or imperial template, so 3 in
    // switches a metric length to the decimal imperial one. Other classes, such as angles, keep
    // their format.
    if (c == UnitClass::Length || c == UnitClass::Area) {
      const bool imperial = reading.unit.is_imperial();
      if (c == UnitClass::Length)
        format.set_template(c, imperial ? DimensionTemplate::LengthDecimalImperial
                                        : DimensionTemplate::LengthDecimalMetric);
      else
        format.set_template(c, imperial ? DimensionTemplate::AreaDecimalImperial
                                        : DimensionTemplate::AreaDecimalMetric);
      format.set_unit_for_class(c, reading.unit);
      dimension_->set_format(format);
    }
  } else if (!is_fractional_template(format.get_template(UnitClass::Length))) {
    format.set_template(UnitClass::Length, DimensionTemplate::LengthImperialInterleaved);
    dimension_->set_format(format);
  }
  dimension_->set_displayed_value(reading);
  label_->set_text_mode(false);
  element_->needs_redraw();
  emit dimensionChanged();
  return true;
}

// Runs at each keystroke. The box is moved before the reading is applied, because build_reading
// falls back on the box when the text names no unit.
void ValueEntryWidget::on_text_edited(const QString& text) {
  if (!dimension_) return;
  feed(text);
  const int state = reading_state();
  if (state == DimensionInputParser::kComplete) {
    Unit named;
    validator_->find_complete_candidate(&named);
    if (!validator_->candidate_flag())
      select_unit_entry_kind(UnitSelectionEntryKind_Imperial);
    else if (named.base_unit != BaseUnit::Undefined)
      select_unit_entry(named);
    // Typically reached when the number has no unit and the box offers none; the text is then kept
    // as free text until a unit is chosen.
    if (!apply_reading(named)) set_free_text(text);
    set_text_red(false);
  } else if (state == DimensionInputParser::kRejected) {
    // Moving to the text entry also sets current_entry_, so commit stores such text without
    // asking.
    if (!value_required_) select_unit_entry_kind(UnitSelectionEntryKind_Text);
    set_free_text(text);
    set_text_red(true);
  } else {
    set_free_text(text);
    set_text_red(false);
  }
  element_->needs_redraw();
  update_entry_states();
}

// Gives the typed number a new unit without converting it: 25 with the inch entry becomes 25
// inches. current_entry_ is updated before any early return, as commit relies on it.
void ValueEntryWidget::on_unit_selected(int index) {
  current_entry_ = index;
  if (!entry_is(index, UnitSelectionEntryKind_Unit) || !fed_) return;
  const std::string number = validator_->get_text();
  // Feet-and-inches text has no single number to give a unit to, so it is left alone.
  if (number.empty() || !validator_->candidate_flag()) return;
  DisplayedValue typed;
  typed.unit_class = unit_class_of(unit_class_);
  if (typed.set_decimal_text(number, entries_[index].unit) != 0) return;
  const QString text = QString::fromStdString(typed.to_string(dimension_->format()));
  line_edit_->setText(text);
  // The rewritten text must be fed again, or the validator would still hold the old one.
  feed(text);
  if (reading_state() == DimensionInputParser::kComplete) {
    Unit named;
    validator_->find_complete_candidate(&named);
    apply_reading(named);
  }
  update_entry_states();
}

// Attaching returns to the remembered reference if the element had one when bound, otherwise the
// core is asked to find one. The fields are then refreshed and locked; unchecking unlocks them and
// detaches.
void ValueEntryWidget::on_attach_clicked(bool checked) {
  line_edit_->setEnabled(!checked);
  unit_box_->setEnabled(!checked);
  if (checked) {
    if (has_remembered_reference_) {
      element_->set_reference_id(remembered_reference_);
    } else {
      const int32_t references = core_->count_references();
      soft_warn(references == 1, "ValueEntryWidget", "onAttachButtonClicked more than one reference 1");
      core_->attach_hint_for_element(element_);
    }
    update_from_dimension();
  } else {
    core_->detach_from_reference(element_);
  }
  element_->needs_redraw();
}

// Returns whether the dialog may close. Text that was typed is read once more here, so the outcome
// follows the field and box as they are now.
bool ValueEntryWidget::commit() {
  if (!dimension_) return true;
  if (attached_) return true;
  const int state = reading_state();
  if (value_required_) {
    // A reference's own length: only a value closes.
    if (state != DimensionInputParser::kComplete) return false;
    Unit named;
    validator_->find_complete_candidate(&named);
    if (!apply_reading(named)) {
      show_message_dialog(1, translate("pc:value-entry:error:invalid-value:check-unit"), nullptr);
      return false;
    }
    element_->needs_redraw();
    return true;
  }
  // The chosen text entry comes before the parser state: 25 typed with that entry selected is
  // stored as text, not as a number.
  if (entry_is(current_entry_, UnitSelectionEntryKind_Text)) {
    label_->set_text(line_edit_->text().toStdString());
    label_->set_text_mode(true);
  } else if (state == DimensionInputParser::kComplete) {
    Unit named;
    validator_->find_complete_candidate(&named);
    if (!apply_reading(named)) {
      show_message_dialog(1, translate("pc:value-entry:error:invalid-value:check-unit"), nullptr);
      return false;
    }
  } else if (!fed_) {
    label_->set_text_mode(false);
    DimensionValue undefined;
    undefined.unit_class = unit_class_of(unit_class_);
    dimension_->set_value(undefined);
  } else {
    // Unfinished or rejected text with another entry selected is stored as text only if the user
    // agrees; a no returns to the dialog.
    if (!ask_yes_no_dialog(2, QString::fromStdString(translate("pc:value-entry:error:invalid-value:use-as-text"))))
      return false;
    label_->set_text(line_edit_->text().toStdString());
    label_->set_text_mode(true);
  }
  element_->needs_redraw();
  return true;
}
