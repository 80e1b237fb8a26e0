#include "library/tables/TableOperation.h"

#include <algorithm>

#include "base/enums/EnumNames_Library.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/units/Dimension.h"

namespace {

const enum_names::CaptionList& operation_list(bool multiple_values) {
  return multiple_values ? enum_names::footer_operation_captions_keep() : enum_names::footer_operation_captions();
}

}  // namespace

DimensionValue compute_table_operation(const std::vector<std::shared_ptr<const Dimension>>& values,
                                       TableOperation op) {
  DimensionValue result;
  if (values.empty()) return result;
  std::vector<double> numbers;
  numbers.reserve(values.size());
  for (const auto& dimension : values) numbers.push_back(dimension ? dimension->value().value : 0.0);
  result.unit_class = values.front() ? values.front()->value().unit_class : UnitClass::Undefined;
  result.illegal = false;
  result.error_radius = 0;
  result.value = 0;
  result.undefined = false;
  switch (op) {
    case TableOperation::sum:
    case TableOperation::avg: {
      double sum = 0;
      for (double n : numbers) sum += n;
      result.value = op == TableOperation::sum ? sum : sum / static_cast<double>(numbers.size());
      break;
    }
    case TableOperation::min: result.value = *std::min_element(numbers.begin(), numbers.end()); break;
    case TableOperation::max: result.value = *std::max_element(numbers.begin(), numbers.end()); break;
    case TableOperation::median: {
      std::sort(numbers.begin(), numbers.end());
      const std::size_t n = numbers.size();
      result.value = n % 2 == 1 ? numbers[(n - 1) / 2] : (numbers[n / 2 - 1] + numbers[n / 2]) * 0.5;
      break;
    }
    default: result.undefined = true; break;
  }
  return result;
}

std::string footer_operation_name(TableOperation op, bool multiple_values) {
  for (const auto& entry : operation_list(multiple_values))
    if (entry.first == static_cast<int32_t>(op)) return translate(entry.second);
  return translate("table-operation:none");
}

int footer_operation_to_index(TableOperation op, bool multiple_values) {
  const auto& list = operation_list(multiple_values);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].first == static_cast<int32_t>(op)) return static_cast<int>(i);
  return -1;
}

TableOperation footer_operation_from_index(int index, bool multiple_values) {
  const auto& list = operation_list(multiple_values);
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return TableOperation::none;
  return static_cast<TableOperation>(list[static_cast<std::size_t>(index)].first);
}

std::vector<std::string> footer_operation_names(bool multiple_values, const std::string& none_text) {
  std::vector<std::string> names;
  for (const auto& entry : operation_list(multiple_values)) {
    if (entry.first == static_cast<int32_t>(TableOperation::none) && !none_text.empty())
      names.push_back(none_text);
    else
      names.push_back(translate(entry.second));
  }
  return names;
}
