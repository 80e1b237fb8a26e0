#include "library/tables/TableCell.h"

#include <charconv>
#include <utility>

#include "base/core/DateTime.h"
#include "editcore/units/Dimension.h"
#include "library/prefs/AppPreferences.h"

namespace {

TableCellValue value_of_kind(TableValueKind kind) {
  TableCellValue value;
  value.kind = kind;
  return value;
}

// Six significant digits in general notation, always with a full stop.
std::string real_text(double value) {
  char buffer[64];
  auto done = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return done.ec == std::errc() ? std::string(buffer, done.ptr) : std::string();
}

std::string value_text(const TableCellValue& value) {
  switch (value.kind) {
    case TableValueKind::dimension:
      if (!value.dimension || value.dimension->value().undefined) return "?";
      return value.dimension->displayed_value().number_to_string(value.dimension->format(), true, false);
    case TableValueKind::text: return value.text;
    case TableValueKind::integer: return std::to_string(value.integer);
    case TableValueKind::real: return real_text(value.real);
    case TableValueKind::boolean: return value.boolean ? "Yes" : "No";
    case TableValueKind::date_time: return format_date(value.date_time);
    case TableValueKind::error: return "ERROR";
    default: return std::string();
  }
}

}  // namespace

void TableCell::add_text(std::string text) {
  TableCellValue value = value_of_kind(TableValueKind::text);
  value.text = std::move(text);
  values_.push_back(std::move(value));
}

void TableCell::add_integer(int32_t number) {
  TableCellValue value = value_of_kind(TableValueKind::integer);
  value.integer = number;
  values_.push_back(std::move(value));
}

void TableCell::add_real(double number) {
  TableCellValue value = value_of_kind(TableValueKind::real);
  value.real = number;
  values_.push_back(std::move(value));
}

void TableCell::add_boolean(bool flag) {
  TableCellValue value = value_of_kind(TableValueKind::boolean);
  value.boolean = flag;
  values_.push_back(std::move(value));
}

void TableCell::add_date_time(const DateTime& when) {
  TableCellValue value = value_of_kind(TableValueKind::date_time);
  value.date_time = when;
  values_.push_back(std::move(value));
}

void TableCell::add_dimension(std::shared_ptr<const Dimension> dimension) {
  TableCellValue value = value_of_kind(TableValueKind::dimension);
  value.dimension = std::move(dimension);
  values_.push_back(std::move(value));
}

void TableCell::add_value(TableCellValue value) { values_.push_back(std::move(value)); }

void TableCell::clear() {
  error.reset();
  values_.clear();
}

TableValueKind TableCell::get_value_kind() const {
  if (values_.empty()) return TableValueKind::empty;
  if (error) return TableValueKind::error;
  const TableValueKind first = values_.front().kind;
  for (const TableCellValue& value : values_)
    if (value.kind != first) return TableValueKind::mixed;
  return first;
}

std::string TableCell::to_display_text(char separator, bool space_after) const {
  std::string text;
  for (std::size_t i = 0; i < values_.size(); ++i) {
    if (i > 0) {
      text += separator;
      if (space_after) text += ' ';
    }
    text += value_text(values_[i]);
  }
  return text;
}

std::vector<std::shared_ptr<const Dimension>> TableCell::get_dimensions() const {
  std::vector<std::shared_ptr<const Dimension>> dimensions;
  for (const TableCellValue& value : values_)
    if (value.kind == TableValueKind::dimension) dimensions.push_back(value.dimension);
  return dimensions;
}

void TableCell::set_text(std::string text, bool replaces_values) {
  text_ = std::move(text);
  text_replaces_values_ = replaces_values;
}

void TableCell::set_number_format(const DimensionFormat& format) {
  number_format_ = format;
  has_number_format_ = true;
}

DimensionFormat TableCell::get_number_format() const {
  if (has_number_format_) return number_format_;
  const AppPreferences* prefs = AppPreferences::get_instance();
  return prefs ? prefs->get_default_dimension_format(true) : DimensionFormat();
}
