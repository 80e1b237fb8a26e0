// Filling a table from an area-sum layout: output columns with their unit
// suffixes, the rows of each image and the footer total.
#include "library/templates/TableSpec_AreaSum.h"

#include <algorithm>

#include "base/core/CrashLog.h"
#include "base/core/VNError_InternalError.h"
#include "editcore/document/ElementListResult.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNMFile.h"
#include "editcore/element/GElement.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"
#include "library/export/ExportImagesSet.h"
#include "library/prefs/AppPreferences.h"
#include "library/storage/DataBundle.h"
#include "library/tables/Table.h"
#include "library/tables/TableOperation.h"
#include "library/templates/EntityTemplate_AreaSum.h"
#include "library/templates/TableUnitSymbol.h"

namespace {

using C = TableSpec_AreaSum_Column;

DimensionFormat area_sum_format() {
  const AppPreferences* prefs = AppPreferences::get_instance();
  return prefs ? prefs->get_default_dimension_format(true) : DimensionFormat();
}

// "/" and the unit symbol; "" without a symbol.
std::string area_sum_suffix(const DimensionFormat& format, bool area) {
  const std::string symbol = table_unit_symbol(format, area ? UnitClass::Area : UnitClass::Length);
  return symbol.empty() ? symbol : "/" + symbol;
}

std::shared_ptr<const Dimension> area_sum_value(UnitClass unit_class, const DimensionFormat& format,
                                                const DimensionValue* value) {
  auto dimension = std::make_shared<Dimension>(unit_class, format);
  DimensionValue v;
  v.unit_class = unit_class;
  if (value) {
    v = *value;
    v.unit_class = unit_class;
  }
  dimension->set_value(v);
  return dimension;
}

std::shared_ptr<const Dimension> area_sum_area(const DimensionFormat& format, bool defined, double mm2) {
  if (!defined) return area_sum_value(UnitClass::Area, format, nullptr);
  DimensionValue v;
  v.value = mm2;
  v.undefined = false;
  return area_sum_value(UnitClass::Area, format, &v);
}

// The measured value of a dimension label; undefined when the label holds none.
DimensionValue area_sum_label_value(const std::shared_ptr<Label>& label) {
  auto dimension_label = std::dynamic_pointer_cast<Label_Dimension>(label);
  const std::shared_ptr<Dimension> dimension = dimension_label ? dimension_label->get_dimension(0) : nullptr;
  return dimension ? dimension->get_value() : DimensionValue();
}

}  // namespace

std::vector<TableSpec_AreaSum::OutputColumn> TableSpec_AreaSum::make_output_columns() const {
  const DimensionFormat format = area_sum_format();
  const std::string length = area_sum_suffix(format, false);
  const std::string area = area_sum_suffix(format, true);
  std::vector<OutputColumn> output;
  for (const auto& column : columns) {
    if (!column) continue;
    const std::string& header = column->header;
    switch (column->type) {
      case C::item:
      case C::description:
      case C::count: output.push_back({column->type, 0, header}); break;
      case C::measured_area:
      case C::factor:
      case C::calculated_area:
      case C::image_area_sum: output.push_back({column->type, 0, header + area}); break;
      case C::width_height:
      case C::plus_minus_area: {
        const std::size_t split = header.find(';');
        const std::string first = split == std::string::npos ? header : header.substr(0, split);
        const std::string second = split == std::string::npos ? std::string() : header.substr(split + 1);
        const std::string& suffix = column->type == C::width_height ? length : area;
        output.push_back({column->type, 0, first + suffix});
        output.push_back({column->type, 1, second + suffix});
        break;
      }
      default: break;
    }
  }
  return output;
}

void TableSpec_AreaSum::fill_table(Table& table, const ExportImagesSet& images, bool /*for_tables*/) const {
  const std::vector<OutputColumn> output = make_output_columns();
  const int n = static_cast<int>(output.size());
  table.reset(std::max(2, n));
  const int header = table.add_row(TableRowKind::header);
  for (int i = 0; i < n; ++i) {
    const OutputColumn& column = output[static_cast<std::size_t>(i)];
    table.add_text(header, i, column.header);
    float width = 1;
    if (column.type == C::item || column.type == C::count) width = 0.1f;
    else if (column.type == C::description) width = 2;
    table.set_column_width(i, width);
    if (column.type == C::item || column.type == C::description) table.set_alignment(header, i, 1);
  }
  const std::shared_ptr<EntityTemplate_AreaSum> creating = creating_template.lock();
  if (!creating) {
    // A layout kept past its template: no image can use that template any more.
    soft_warn(false, "TableSpec_AreaSum::fill_table", "the creating template is gone");
  } else {
    const ExportBatch batch = images.create_flat_batch();
    int number = 1;
    for (const ExportBatchEntry& entry : batch.entries) {
      if (!entry.bundle || !entry.bundle->has_template_enabled(*creating)) continue;
      if (number > 1) table.add_row(TableRowKind::data);
      // An image whose elements do not read keeps its number and separator, and has no rows.
      (void)add_image(table, output, entry.bundle, number);
      ++number;
    }
  }
  const int body_rows = table.get_row_count();
  const int footer = table.add_row(TableRowKind::footer);
  const DimensionFormat format = area_sum_format();
  for (int c = 0; c < n; ++c) {
    if (output[static_cast<std::size_t>(c)].type != C::image_area_sum) continue;
    std::vector<std::shared_ptr<const Dimension>> sums;
    for (int r = 0; r < body_rows; ++r) {
      if (table.get_row_kind(r) != TableRowKind::data) continue;
      const TableCell& cell = table.cell_const(r, c);
      if (cell.get_value_kind() != TableValueKind::dimension) continue;
      for (auto& d : cell.get_dimensions()) sums.push_back(d);
    }
    if (sums.empty()) continue;
    DimensionValue total = compute_table_operation(sums, TableOperation::sum);
    table.add_dimension(footer, c, area_sum_value(sums.front()->get_unit_class(), format, &total));
  }
}

VNResult<void> TableSpec_AreaSum::add_image(Table& table, const std::vector<OutputColumn>& output,
                                            const std::shared_ptr<DataBundle>& image, int number) const {
  const std::shared_ptr<VNMFile> annotation = image ? image->copy_vnm_file() : nullptr;
  if (!annotation) return VNErrorPtr(std::make_shared<VNError_InternalError>("the annotation did not load"));
  ElementListResult read =
      gelements_from_json(*annotation, annotation->version_info().get_version("TableSpec_AreaSum::add_image"));
  // A sum or row without an element that did not read would be wrong unseen.
  if (VNErrorPtr error = read.error_unless_whole()) return error;
  const std::shared_ptr<EntityTemplate_AreaSum> creating = creating_template.lock();
  const DimensionFormat format = area_sum_format();
  const int columns = table.get_column_count();

  int last_row = table.add_row(TableRowKind::data);
  table.add_integer(last_row, 0, number);
  table.add_text(last_row, 1, image->get_title());
  table.set_alignment(last_row, 1, 0);
  table.set_span(last_row, 1, 1, std::max(1, columns - 1));

  // Adding rows first, then subtracting ones, each group in annotation order.
  std::vector<std::shared_ptr<GElement>> ordered;
  if (creating) {
    for (int sign : {1, -1})
      for (const auto& element : read.elements)
        if (element && creating->get_tag_sign(element) == sign) ordered.push_back(element);
  }

  const RegisteredLabelTypes& types = label_types();
  double image_sum = 0;
  for (const auto& element : ordered) {
    if (!EntityTemplate_AreaSum::has_one_area_label(element)) continue;
    const std::shared_ptr<Label> area = element->get_labels(types.area, true).front();
    const std::shared_ptr<EntityTemplate_AreaSum_Tag> tag = creating->find_element_tag(element);
    if (!tag) continue;
    const double f = static_cast<double>(tag->factor);
    const int32_t count = creating->get_element_count(element);
    const double c = static_cast<double>(count);
    const DimensionValue measured = area_sum_label_value(area);
    const bool defined = !measured.undefined;
    if (defined) image_sum += c * f * measured.value;

    std::shared_ptr<const Dimension> width, height;
    const std::vector<std::shared_ptr<Label>> sides = element->get_labels(types.rectangle_side, true);
    if (sides.size() == 2) {
      const bool swapped = (sides[0]->get_label_type() & types.height) == types.height;
      const DimensionValue w = area_sum_label_value(sides[swapped ? 1 : 0]);
      const DimensionValue h = area_sum_label_value(sides[swapped ? 0 : 1]);
      if (!w.undefined) width = area_sum_value(UnitClass::Length, format, &w);
      if (!h.undefined) height = area_sum_value(UnitClass::Length, format, &h);
    }

    last_row = table.add_row(TableRowKind::data);
    for (int i = 0; i < static_cast<int>(output.size()); ++i) {
      const OutputColumn& column = output[static_cast<std::size_t>(i)];
      switch (column.type) {
        case C::description:
          table.add_text(last_row, i, creating->get_element_description(element));
          table.set_alignment(last_row, i, 0);
          break;
        case C::count: table.add_integer(last_row, i, count); break;
        case C::width_height: {
          const auto& side = column.part == 0 ? width : height;
          if (side) table.add_dimension(last_row, i, side);
          break;
        }
        case C::measured_area:
          table.add_dimension(last_row, i,
                              defined ? area_sum_value(UnitClass::Area, format, &measured)
                                      : area_sum_area(format, false, 0));
          break;
        case C::factor: table.add_real(last_row, i, f); break;
        case C::calculated_area: table.add_dimension(last_row, i, area_sum_area(format, defined, f * measured.value)); break;
        case C::plus_minus_area:
          if (column.part == 0 && f >= 0)
            table.add_dimension(last_row, i, area_sum_area(format, defined, c * f * measured.value));
          else if (column.part == 1 && f < 0)
            table.add_dimension(last_row, i, area_sum_area(format, defined, -(c * f * measured.value)));
          break;
        default: break;
      }
    }
  }
  for (int i = 0; i < static_cast<int>(output.size()); ++i) {
    if (output[static_cast<std::size_t>(i)].type != C::image_area_sum) continue;
    table.add_dimension(last_row, i, area_sum_area(format, true, image_sum));
    break;
  }
  return VNResult<void>();
}
