#include "desktop/valueentry/DimensionFormatWidget.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QVBoxLayout>

#include "base/i18n/TranslationPool.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionFormatTexts.h"

namespace {

QString pc(const char* id) { return QString::fromStdString(translate(std::string("pc:") + id)); }

QComboBox* make_box(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QLabel* make_label(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

bool is_fractional(DimensionTemplate t) {
  return t == DimensionTemplate::LengthImperialFractionalInches || t == DimensionTemplate::LengthImperialInterleaved;
}

// The units the unit box offers for a template.
std::vector<std::pair<Unit, std::string>> units_of(DimensionTemplate t) {
  const auto named = [](int32_t base) {
    const Unit u(base);
    return std::make_pair(u, u.get_name(UnitNameStyle_TranslatedName));
  };
  switch (t) {
    case DimensionTemplate::LengthDecimalMetric:
      return {{Unit(BaseUnit::Meter, MetricPrefix::Milli), "mm"}, {Unit(BaseUnit::Meter, MetricPrefix::Centi), "cm"},
              {Unit(BaseUnit::Meter, 0), "m"},                   {Unit(BaseUnit::Meter, MetricPrefix::Kilo), "km"},
              {Unit(BaseUnit::Meter, MetricPrefix::Micro), "µm"}, {Unit(BaseUnit::Meter, MetricPrefix::Nano), "nm"}};
    case DimensionTemplate::LengthDecimalImperial:
      return {named(BaseUnit::Inch), named(BaseUnit::Foot), named(BaseUnit::Yard), named(BaseUnit::Mile),
              named(BaseUnit::Mil)};
    case DimensionTemplate::AreaDecimalMetric:
      return {{Unit(BaseUnit::Meter2, MetricPrefix::Milli), "mm²"},
              {Unit(BaseUnit::Meter2, MetricPrefix::Centi), "cm²"},
              {Unit(BaseUnit::Meter2, 0), "m²"},
              named(BaseUnit::Are),
              named(BaseUnit::Ha),
              {Unit(BaseUnit::Meter2, MetricPrefix::Kilo), "km²"},
              {Unit(BaseUnit::Meter2, MetricPrefix::Micro), "µm²"},
              {Unit(BaseUnit::Meter2, MetricPrefix::Nano), "nm²"}};
    case DimensionTemplate::AreaDecimalImperial:
      return {named(BaseUnit::Inch2), named(BaseUnit::Foot2), named(BaseUnit::Yard2), named(BaseUnit::Mile2),
              named(BaseUnit::Acre),  named(BaseUnit::Mil2),  named(BaseUnit::Cmil)};
    case DimensionTemplate::AngleDecimalAny:
      return {named(BaseUnit::Degrees), named(BaseUnit::Radian), named(BaseUnit::SlopePercent)};
    default:
      return {};
  }
}

}  // namespace

DimensionFormatWidget::DimensionFormatWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DimensionFormatWidget"));
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  layout->setContentsMargins(9, 9, 9, 9);
  auto* top = new QHBoxLayout;
  top->setObjectName(QStringLiteral("horizontalLayout"));
  label_value_ = make_label(this, "label_value", pc("value-entry:unit:value"));
  value_field_ = new QLineEdit(this);
  value_field_->setObjectName(QStringLiteral("lineEdit"));
  value_field_->setEnabled(false);
  value_field_->setReadOnly(true);
  value_field_->setAlignment(Qt::AlignCenter);
  QPalette palette = value_field_->palette();
  palette.setColor(QPalette::All, QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::All, QPalette::Text, Qt::black);
  value_field_->setPalette(palette);
  top->addWidget(label_value_);
  top->addWidget(value_field_);
  layout->addLayout(top);
  layout->addSpacing(8);

  display_group_ = new QGroupBox(pc("value-entry:unit:display-options"), this);
  display_group_->setObjectName(QStringLiteral("groupBox_displayOptions"));
  display_form_ = new QFormLayout(display_group_);
  display_form_->setObjectName(QStringLiteral("form_displayOptions"));
  computed_group_ = new QGroupBox(pc("value-entry:unit:computed-values-format"), this);
  computed_group_->setObjectName(QStringLiteral("groupBox_computedValuesFormat"));
  computed_form_ = new QFormLayout(computed_group_);
  computed_form_->setObjectName(QStringLiteral("form_computedValuesFormat"));
  layout->addWidget(display_group_);
  layout->addWidget(computed_group_);

  const auto s = [](const std::string& t) { return QString::fromStdString(t); };
  label_template_ = make_label(display_group_, "label_template", pc("value-entry:unit:format"));
  label_imperial_ = make_label(display_group_, "label_imperialFormat", s(dimformat_ui_text_units_title()));
  label_unit_ = make_label(display_group_, "label_unit", pc("value-entry:unit:unit"));
  label_show_units_ = make_label(display_group_, "label_showUnits", s(dimformat_ui_show_units_title()));
  label_ambiguous_ = make_label(display_group_, "label_ambiguousNumbers", s(dimformat_ui_ambiguous_numbers_title()));
  label_decimals_ = make_label(computed_group_, "label_decimalDigits", pc("value-entry:unit:decimal-digits"));
  label_fraction_ = make_label(computed_group_, "label_smallestFraction", s(dimformat_ui_min_fraction_title(false)));
  label_reduce_ = make_label(computed_group_, "label_reduceFractions", s(dimformat_ui_reduce_fractions_title()));

  template_map_.set_combo(make_box(display_group_, "comboBox_template"));
  imperial_map_.set_combo(make_box(display_group_, "comboBox_imperialFormat"));
  unit_map_.set_combo(make_box(display_group_, "comboBox_unit"));
  show_units_map_.set_combo(make_box(display_group_, "comboBox_showUnits"));
  ambiguous_map_.set_combo(make_box(display_group_, "comboBox_ambiguousNumbers"));
  decimals_map_.set_combo(make_box(computed_group_, "comboBox_decimalDigits"));
  fraction_map_.set_combo(make_box(computed_group_, "comboBox_smallestFraction"));
  reduce_map_.set_combo(make_box(computed_group_, "comboBox_reduceFractions"));
  display_form_->addRow(label_template_, template_map_.combo());
  display_form_->addRow(label_imperial_, imperial_map_.combo());
  display_form_->addRow(label_unit_, unit_map_.combo());
  display_form_->addRow(label_show_units_, show_units_map_.combo());
  display_form_->addRow(label_ambiguous_, ambiguous_map_.combo());
  computed_form_->addRow(label_decimals_, decimals_map_.combo());
  computed_form_->addRow(label_fraction_, fraction_map_.combo());
  computed_form_->addRow(label_reduce_, reduce_map_.combo());

  imperial_map_.add_item(false, dimformat_ui_text_units_yes_no(false));
  imperial_map_.add_item(true, dimformat_ui_text_units_yes_no(true));
  show_units_map_.add_item(true, dimformat_ui_show_units_yes_no(true));
  show_units_map_.add_item(false, dimformat_ui_show_units_yes_no(false));
  ambiguous_map_.add_item(false, dimformat_ui_ambiguous_numbers_text(false));
  ambiguous_map_.add_item(true, dimformat_ui_ambiguous_numbers_text(true));
  for (int n : {1, 2, 4, 8, 16, 32, 64, 128}) fraction_map_.add_item(n, dimformat_ui_min_fraction_choice(n));
  reduce_map_.add_item(true, dimformat_ui_reduce_fractions_yes_no(true));
  reduce_map_.add_item(false, dimformat_ui_reduce_fractions_yes_no(false));

  const auto on_change = [this](QComboBox* box, auto handler) {
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, handler](int index) {
      if (dimension_ && index >= 0) handler(index);
    });
  };
  on_change(template_map_.combo(), [this](int i) {
    if (!template_map_.has_index(i)) return;
    format_.set_template(unit_class(), template_map_.value_at(i));
    push_value_again();
    finish(true);
  });
  on_change(unit_map_.combo(), [this](int i) {
    if (!unit_map_.has_index(i)) return;
    format_.set_unit(unit_map_.value_at(i));
    push_value_again();
    finish(true);
  });
  on_change(show_units_map_.combo(), [this](int i) {
    if (!show_units_map_.has_index(i) || !label_) return;
    label_->set_show_unit(show_units_map_.value_at(i));
    finish(true);
  });
  on_change(imperial_map_.combo(), [this](int i) {
    if (!imperial_map_.has_index(i)) return;
    format_.ImperialInterleavedUsesTextUnits = imperial_map_.value_at(i);
    push_format();
    finish(false);
  });
  on_change(ambiguous_map_.combo(), [this](int i) {
    if (!ambiguous_map_.has_index(i)) return;
    format_.AddDisambiguationDotIfNeeded = ambiguous_map_.value_at(i);
    push_format();
    finish(false);
  });
  on_change(decimals_map_.combo(), [this](int i) {
    if (!decimals_map_.has_index(i)) return;
    format_.set_decimals(unit_class(), static_cast<uint8_t>(decimals_map_.value_at(i)));
    push_format();
    finish(false);
  });
  on_change(fraction_map_.combo(), [this](int i) {
    if (!fraction_map_.has_index(i)) return;
    format_.MinImperialFraction = static_cast<uint16_t>(fraction_map_.value_at(i));
    push_format();
    finish(false);
  });
  on_change(reduce_map_.combo(), [this](int i) {
    if (!reduce_map_.has_index(i)) return;
    format_.ReduceImperialFractions = reduce_map_.value_at(i);
    push_format();
    finish(false);
  });
}

DimensionFormatWidget::~DimensionFormatWidget() = default;

void DimensionFormatWidget::set_dimension(const std::shared_ptr<EditCore>& core, int32_t element_id,
                                          int label_index, int dimension_index, uint32_t) {
  const std::shared_ptr<GElement> element = core ? core->get_element_by_id(element_id) : nullptr;
  label_ = element ? std::dynamic_pointer_cast<Label_Dimension>(element->get_label(label_index)) : nullptr;
  dimension_ = label_ ? label_->get_dimension(dimension_index) : nullptr;
  setEnabled(dimension_ != nullptr);
  if (!dimension_) return;
  format_ = dimension_->format();
  update_controls();
}

void DimensionFormatWidget::update_from_dimension() {
  if (!dimension_) return;
  format_ = dimension_->format();
  update_controls();
}

UnitClass DimensionFormatWidget::unit_class() const {
  return dimension_ ? dimension_->get_unit_class() : UnitClass::Undefined;
}

bool DimensionFormatWidget::row_present(QWidget* field) const {
  return display_form_->indexOf(field) >= 0 || computed_form_->indexOf(field) >= 0;
}

void DimensionFormatWidget::set_row_visible(QFormLayout* form, int row, QWidget* label, QWidget* field,
                                            bool visible) {
  if (visible) {
    // insertRow takes widgets already in the form out of their old place.
    // The place among the rows present that keeps the fixed order.
    field->setProperty("formRow", row);
    if (form->indexOf(field) < 0) {
      int place = 0;
      for (int r = 0; r < form->rowCount(); ++r) {
        QLayoutItem* item = form->itemAt(r, QFormLayout::FieldRole);
        if (item && item->widget() && item->widget()->property("formRow").toInt() < row) place = r + 1;
      }
      form->insertRow(place, label, field);
    }
    label->show();
    field->show();
  } else {
    field->setProperty("formRow", row);
    label->hide();
    field->hide();
    if (form->indexOf(field) >= 0) {
      // The row goes with its layout items; the widgets stay the group's.
      QFormLayout::TakeRowResult taken = form->takeRow(field);
      delete taken.labelItem;
      delete taken.fieldItem;
    }
  }
}

void DimensionFormatWidget::update_controls() {
  const UnitClass c = unit_class();
  const DimensionTemplate t = format_.get_template(c);
  const bool fractional = is_fractional(t);

  template_map_.clear();
  if (c == UnitClass::Length) {
    for (DimensionTemplate x : {DimensionTemplate::LengthDecimalMetric, DimensionTemplate::LengthDecimalImperial,
                                DimensionTemplate::LengthImperialInterleaved,
                                DimensionTemplate::LengthImperialFractionalInches})
      template_map_.add_item(x, dimension_template_display_name(x));
  } else if (c == UnitClass::Area) {
    for (DimensionTemplate x : {DimensionTemplate::AreaDecimalMetric, DimensionTemplate::AreaDecimalImperial})
      template_map_.add_item(x, dimension_template_display_name(x));
  }
  if (!fractional) {
    unit_map_.clear();
    for (const auto& u : units_of(t)) unit_map_.add_item(u.first, u.second);
    decimals_map_.clear();
    for (int d = 0; d <= 3; ++d) decimals_map_.add_item(d, std::to_string(d));
  }

  const bool show_unit = label_ && label_->is_show_unit();
  set_row_visible(display_form_, 0, label_template_, template_map_.combo(), c != UnitClass::Angle);
  set_row_visible(display_form_, 1, label_imperial_, imperial_map_.combo(), fractional);
  set_row_visible(display_form_, 2, label_unit_, unit_map_.combo(), !fractional);
  set_row_visible(display_form_, 3, label_show_units_, show_units_map_.combo(), !fractional);
  set_row_visible(display_form_, 4, label_ambiguous_, ambiguous_map_.combo(), !fractional && !show_unit);
  set_row_visible(computed_form_, 0, label_decimals_, decimals_map_.combo(), !fractional);
  set_row_visible(computed_form_, 1, label_fraction_, fraction_map_.combo(), fractional);
  set_row_visible(computed_form_, 2, label_reduce_, reduce_map_.combo(), fractional);

  template_map_.set_current_value(t);
  show_units_map_.set_current_value(show_unit);
  imperial_map_.set_current_value(format_.ImperialInterleavedUsesTextUnits);
  ambiguous_map_.set_current_value(format_.AddDisambiguationDotIfNeeded);
  unit_map_.set_current_value(format_.get_unit(c));
  if (!fractional) decimals_map_.set_current_value(format_.get_decimals(c));
  reduce_map_.set_current_value(format_.ReduceImperialFractions);
  fraction_map_.set_current_value(format_.MinImperialFraction);
  update_value_text();
}

void DimensionFormatWidget::update_value_text() {
  if (!dimension_) return;
  const DisplayedValue shown = dimension_->get_displayed_value();
  const DimensionFormat& f = dimension_->format();
  const bool show_unit = label_ && label_->is_show_unit();
  value_field_->setText(QString::fromStdString(show_unit ? shown.to_string(f) : shown.to_label_string(f, true)));
}

void DimensionFormatWidget::push_value_again() {
  const DimensionValue value = dimension_->get_value();
  dimension_->set_format(format_);
  dimension_->set_value(value);
}

void DimensionFormatWidget::push_format() { dimension_->set_format(format_); }

void DimensionFormatWidget::finish(bool refreshed) {
  if (refreshed)
    update_controls();
  else
    update_value_text();
  emit dimensionChanged();
}
