// Filling a table from a custom layout: the expansion of its columns, the
// header, one row per image that uses the template, and the footer.
#include "library/templates/TableSpec_Custom.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/core/DateTime.h"
#include "base/core/VNError_InternalError.h"
#include "base/i18n/TranslationPool.h"
#include "base/json/JsonParser.h"
#include "editcore/document/ElementListResult.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNMFile.h"
#include "editcore/element/GElement.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "library/export/ExportImagesSet.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/MapLink.h"
#include "library/storage/DataBundle.h"
#include "library/tables/Table.h"
#include "library/templates/EntityTemplate_Custom.h"
#include "media/exif/Exif.h"
#include "media/exif/ExifHeader.h"

namespace {

using Layout = std::vector<std::shared_ptr<TableSpec_Custom_Column>>;

// One value gathered for a tag cell before the layout position picks from them.
struct CollectedValue {
  enum Kind { dimension, text, counter } kind = dimension;
  std::shared_ptr<const Dimension> value;
  std::string words;
  int32_t number = 0;
};

// What the GPS cells of one image show; read once per image.
struct ImageGps {
  std::optional<std::string> error;  // the background's message: every GPS cell shows it
  bool valid = false;
  double latitude = 0;
  double longitude = 0;
  std::string link;
};

DimensionFormat column_format(const TableSpec_Custom_Column& column, bool for_tables) {
  if (column.has_dimension_format) return column.dimension_format;
  const AppPreferences* prefs = AppPreferences::get_instance();
  return prefs ? prefs->get_default_dimension_format(for_tables) : DimensionFormat();
}

std::shared_ptr<const Dimension> make_value(const DimensionValue& value, const DimensionFormat& format) {
  auto dimension = std::make_shared<Dimension>(value.unit_class, format);
  dimension->set_value(value);
  return dimension;
}

ImageGps read_image_gps(const VNMFile& annotation, const Path& folder) {
  ImageGps gps;
  JsonParser parser(annotation.document().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  VNResult<std::shared_ptr<GLBackgroundImage>> background =
      GLBackgroundImage::create_from_json(parser, folder, BkgImageLoadMode::Header);
  if (!background.ok()) {
    gps.error = background.get_error() ? background.get_error()->get_message() : std::string();
    return gps;
  }
  if (VNErrorPtr parse = parser.get_error()) {
    gps.error = parse->get_message();
    return gps;
  }
  const std::shared_ptr<GLBackgroundImage>& image = background.value();
  if (!image || !image->has_exif() || !image->get_exif()) return gps;
  const std::shared_ptr<ExifHeader> header = image->get_exif()->get_header_if_any();
  if (!header) return gps;
  const GPSPosition position = header->get_gps_position();
  if (!position.latitude.valid || !position.longitude.valid) return gps;
  gps.latitude = gps_angle_degrees(position.latitude);
  gps.longitude = gps_angle_degrees(position.longitude);
  // A zero denominator gives no finite degrees: such a position is no position.
  if (!std::isfinite(gps.latitude) || !std::isfinite(gps.longitude)) return gps;
  gps.valid = true;
  gps.link = AppPreferences::make_map_link(position);
  return gps;
}

// The values of the image's elements carrying tag expr in one cell of column.
std::vector<CollectedValue> collect_tagged(const TableSpec_Custom_Column& column, const CustomTagFilter filter,
                                           const std::vector<std::shared_ptr<GElement>>& elements,
                                           const std::string& tag_key, const DimensionFormat& format) {
  std::vector<CollectedValue> values;
  std::optional<std::size_t> counter_at;
  for (const std::shared_ptr<GElement>& element : elements) {
    if (!tag_filter_matches(filter, element)) continue;
    const MetaProperty property = element->get_property(tag_key);
    if (!property.has_value() || property.get_string_or("") != column.expr) continue;
    if (auto text = std::dynamic_pointer_cast<GText>(element)) {
      CollectedValue value;
      value.kind = CollectedValue::text;
      value.words = text->get_text();
      if (!value.words.empty() && value.words.back() == '\n') value.words.pop_back();
      values.push_back(std::move(value));
    } else if (auto counter = std::dynamic_pointer_cast<GCounter>(element)) {
      // One counter value per cell, the highest number, where the first counter stood.
      const int32_t number = counter->get_number();
      if (counter_at) {
        values[*counter_at].number = std::max(values[*counter_at].number, number);
      } else {
        CollectedValue value;
        value.kind = CollectedValue::counter;
        value.number = number;
        counter_at = values.size();
        values.push_back(std::move(value));
      }
    } else {
      for (const std::shared_ptr<Label>& label : element->get_labels(column.measure, false)) {
        auto dimension_label = std::dynamic_pointer_cast<Label_Dimension>(label);
        if (!dimension_label) continue;
        CollectedValue value;
        if (dimension_label->is_text_mode()) {
          value.kind = CollectedValue::text;
          value.words = dimension_label->get_free_text();
        } else {
          const std::shared_ptr<Dimension> measured = dimension_label->get_dimension(0);
          if (!measured) continue;
          auto remade = std::make_shared<Dimension>(measured->get_unit_class(), format);
          remade->set_value(measured->get_value());
          value.value = remade;
        }
        values.push_back(std::move(value));
      }
    }
  }
  return values;
}

void write_tagged_cell(Table& table, int row, int c, const TableSpec_Custom_Column& column,
                       std::vector<CollectedValue> values, const DimensionFormat& format) {
  // The copy at the layout position picks its value; the last copy takes the rest.
  const int64_t i = column.repeat_index;
  const int64_t n = static_cast<int64_t>(values.size());
  const int64_t last = static_cast<int64_t>(column.num_columns) - 1;
  if (i >= n) return;
  if (i == last) values.erase(values.begin(), values.begin() + i);
  else values = {values[static_cast<std::size_t>(i)]};

  const bool all_dimensions = std::all_of(values.begin(), values.end(), [](const CollectedValue& v) {
    return v.kind == CollectedValue::dimension;
  });
  if (values.size() > 1 && column.conflict_resolution != TableOperation::none && all_dimensions) {
    std::vector<std::shared_ptr<const Dimension>> dimensions;
    for (const CollectedValue& v : values) dimensions.push_back(v.value);
    const DimensionValue folded = compute_table_operation(dimensions, column.conflict_resolution);
    table.add_dimension(row, c, make_value(folded, format));
    return;
  }
  for (CollectedValue& v : values) {
    switch (v.kind) {
      case CollectedValue::dimension: table.add_dimension(row, c, std::move(v.value)); break;
      case CollectedValue::text: table.add_text(row, c, std::move(v.words)); break;
      case CollectedValue::counter: {
        DimensionValue number;
        number.unit_class = UnitClass::Number;
        number.value = v.number;
        number.undefined = false;
        table.add_dimension(row, c, make_value(number, DimensionFormat()));
        break;
      }
    }
  }
}

}  // namespace

Layout TableSpec_Custom::make_layout_columns() const {
  Layout layout;
  const RegisteredLabelTypes& types = label_types();
  auto append = [&](const std::shared_ptr<TableSpec_Custom_Column>& column) {
    if (column->content_type != CustomColumnContentType::width_height) {
      layout.push_back(column);
      return;
    }
    auto width = std::make_shared<TableSpec_Custom_Column>(*column);
    width->content_type = CustomColumnContentType::label_type;
    width->measure = types.width;
    width->joined_with_next = true;
    width->right_border_style = 1;
    auto height = std::make_shared<TableSpec_Custom_Column>(*column);
    height->content_type = CustomColumnContentType::label_type;
    height->measure = types.height;
    layout.push_back(width);
    layout.push_back(height);
  };
  for (const auto& column : columns) {
    if (!column) continue;
    if (column->num_columns < 2) {
      append(column);
      continue;
    }
    // A file may ask for any number: the copies stop where the dialog does,
    // and the last one keeps the rest.
    const int32_t copies = std::min(column->num_columns, kMaxColumnCopies);
    for (int32_t i = 0; i < copies; ++i) {
      auto copy = std::make_shared<TableSpec_Custom_Column>(*column);
      copy->num_columns = copies;
      copy->repeat_index = i;
      copy->joined_with_next = i + 1 < copies;
      append(copy);
    }
  }
  return layout;
}

void TableSpec_Custom::write_header_row(Table& table, const Layout& layout,
                                        const std::shared_ptr<EntityTemplate_Custom>& owner) const {
  const int row = table.add_row(TableRowKind::header);
  const int count = static_cast<int>(layout.size());
  for (int i = 0; i < count;) {
    int j = 1;
    while (i + j - 1 < count && layout[static_cast<std::size_t>(i + j - 1)]->joined_with_next && i + j < count) ++j;
    table.add_text(row, i, layout[static_cast<std::size_t>(i)]->get_header_text(owner));
    if (j > 1) {
      table.set_span(row, i, 1, j);
      table.set_alignment(row, i, 1);
    }
    i += j;
  }
}

void TableSpec_Custom::write_footer_row(Table& table, const Layout& layout, bool for_tables) const {
  int footer = -1;
  const int body_rows = table.get_row_count();
  for (std::size_t c = 0; c < layout.size(); ++c) {
    const TableSpec_Custom_Column& column = *layout[c];
    if (column.footer_operation == TableOperation::none) continue;
    if (footer < 0) footer = table.add_row(TableRowKind::footer);
    std::vector<std::shared_ptr<const Dimension>> collected;
    for (int r = 0; r < body_rows; ++r) {
      if (table.get_row_kind(r) != TableRowKind::data) continue;
      const TableCell& cell = table.cell_const(r, static_cast<int>(c));
      if (cell.get_value_kind() != TableValueKind::dimension) continue;
      for (auto& d : cell.get_dimensions()) collected.push_back(d);
    }
    if (collected.empty()) continue;
    const DimensionValue result = compute_table_operation(collected, column.footer_operation);
    table.add_dimension(footer, static_cast<int>(c), make_value(result, column_format(column, for_tables)));
  }
}

void TableSpec_Custom::fill_table(Table& table, const ExportImagesSet& images, bool for_tables) const {
  const Layout layout = make_layout_columns();
  table.reset(static_cast<int32_t>(layout.size()));
  const std::shared_ptr<EntityTemplate_Custom> owner = owner_template.lock();
  write_header_row(table, layout, owner);
  const ExportBatch batch = images.create_flat_batch();
  if (!owner) {
    soft_warn(false, "TableSpec_Custom::fill_table", "myTemplate==null");
    return;
  }
  for (const ExportBatchEntry& entry : batch.entries) {
    if (!entry.bundle || !entry.bundle->has_template_enabled(*owner)) continue;
    // An image whose elements do not read has no row; the others go on.
    (void)add_row(table, layout, entry.bundle, for_tables);
  }
  write_footer_row(table, layout, for_tables);
}

VNResult<void> TableSpec_Custom::add_row(Table& table, const Layout& layout, const std::shared_ptr<DataBundle>& image,
                                         bool for_tables) const {
  const std::shared_ptr<VNMFile> annotation = image ? image->copy_vnm_file() : nullptr;
  if (!annotation) return VNErrorPtr(std::make_shared<VNError_InternalError>("the annotation did not load"));
  ElementListResult read =
      gelements_from_json(*annotation, annotation->version_info().get_version("TableSpec_Custom::add_row"));
  // A sum or row without an element that did not read would be wrong unseen.
  if (VNErrorPtr error = read.error_unless_whole()) return error;
  const int row = table.add_row(TableRowKind::data);
  const std::shared_ptr<EntityTemplate_Custom> owner = owner_template.lock();
  const std::string tag_key = owner ? owner->get_tag_label_type() : std::string();
  std::optional<ImageGps> gps;
  auto image_gps = [&]() -> const ImageGps& {
    if (!gps) gps = read_image_gps(*annotation, image->get_path());
    return *gps;
  };
  for (std::size_t index = 0; index < layout.size(); ++index) {
    const int c = static_cast<int>(index);
    const TableSpec_Custom_Column& column = *layout[index];
    table.set_right_border(row, c, column.right_border_style);
    const std::string& expr = column.expr;
    if (expr == "$image_name") {
      table.add_text(row, c, image->get_title());
    } else if (expr == "$image_notes") {
      table.add_text(row, c, annotation->get_user_notes());
    } else if (expr == "$image_number") {
      table.add_integer(row, c, annotation->number);
    } else if (expr == "$image_capture_date") {
      // An image without a known capture time shows the default date, as its information dialog does.
      table.add_text(row, c, format_date_time(annotation->capture_time));
    } else if (expr == "$image_gps_latitude" || expr == "$image_gps_longitude" || expr == "$image_map_link") {
      const ImageGps& position = image_gps();
      if (position.error) {
        table.add_text(row, c, *position.error);
      } else if (position.valid) {
        if (expr == "$image_map_link") {
          table.add_text(row, c, translate("templ:custom:column-content:image-map-link:mapurl:text"));
          table.cell(row, c).set_text(position.link, true);
        } else {
          table.add_real(row, c, expr == "$image_gps_latitude" ? position.latitude : position.longitude);
          table.cell(row, c).set_text(position.link, false);
        }
      }
    } else if (!expr.empty() && owner) {
      if (column.has_dimension_format) table.set_number_format(row, c, column.dimension_format);
      const std::shared_ptr<EntityTemplate_Custom_ElementTag> tag = owner->find_tag(expr);
      if (!tag) continue;
      const DimensionFormat format = column_format(column, for_tables);
      write_tagged_cell(table, row, c, column, collect_tagged(column, tag->filter_element, read.elements, tag_key, format),
                        format);
    }
  }
  return VNResult<void>();
}
