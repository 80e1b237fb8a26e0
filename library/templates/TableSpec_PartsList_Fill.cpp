// Filling a table from a parts-list layout: the columns, the header, per
// image its title row and item rows, and the footer of totals. The counters
// belong to one fill, so that fills of one layout may run at once.
#include "library/templates/TableSpec_PartsList.h"

#include <algorithm>

#include "base/core/CrashLog.h"
#include "base/core/VNError_InternalError.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/document/ElementListResult.h"
#include "editcore/document/GElementsJson.h"
#include "editcore/document/VNMFile.h"
#include "editcore/element/GElement.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"
#include "library/export/ExportImagesSet.h"
#include "library/prefs/AppPreferences.h"
#include "library/storage/DataBundle.h"
#include "library/tables/Table.h"
#include "library/templates/EntityTemplate_PartsList.h"
#include "library/templates/TableUnitSymbol.h"

namespace {

enum PartsColumnKind { item_number_column, tag_name_column, comment_column, quantity_column, tag_value_column,
                       placeholder_column };
// Item-number kinds: 1 image number in image rows, 2 in all rows, 3 item number, 4 combined.
enum PartsNumberKind { no_number = 0, image_in_image_rows = 1, image_in_all_rows = 2, item_counter = 3,
                       combined_number = 4 };

struct PartsColumn {
  PartsColumnKind kind = placeholder_column;
  std::string title;
  std::shared_ptr<EntityTemplate_PartsList_Tag> tag;  // tag-value columns only
  UnitClass value_class = UnitClass::Undefined;       // length or area for summing tags
  PartsNumberKind number_kind = no_number;
  double image_value = 0;  // defined values of the image, base units
  double total_value = 0;
  int64_t image_count = 0;
  int64_t total_count = 0;
};

PartsColumn parts_column(PartsColumnKind kind) {
  PartsColumn column;
  column.kind = kind;
  return column;
}

// One fill's working state.
struct PartsFill {
  std::shared_ptr<EntityTemplate_PartsList> owner;
  std::vector<PartsColumn> columns;
  int item_counter = 1;
  int image_counter = 1;
  DimensionFormat format;
};

std::vector<PartsNumberKind> parts_number_columns(int32_t numbering) {
  switch (numbering) {
    case 1: return {image_in_image_rows};
    case 2: return {item_counter};
    case 3: return {image_in_image_rows, item_counter};
    case 4: return {image_in_all_rows, item_counter};
    case 5: return {combined_number};
    default: return {};
  }
}

bool parts_carries(const GElement& element, const std::string& tag_key, const std::string& tag_id) {
  const MetaProperty property = element.get_property(tag_key);
  return property.has_value() && property.get_text_or("") == tag_id;
}

std::shared_ptr<const Dimension> parts_dimension(UnitClass unit_class, const DimensionFormat& format, bool defined,
                                                 double value) {
  auto dimension = std::make_shared<Dimension>(unit_class, format);
  if (defined) {
    DimensionValue v;
    v.unit_class = unit_class;
    v.value = value;
    v.undefined = false;
    dimension->set_value(v);
  }
  return dimension;
}

// The elements of one image, read once for the column search and the rows.
struct PartsImage {
  std::shared_ptr<DataBundle> bundle;
  ElementListResult read;
};

PartsImage parts_read_image(const std::shared_ptr<DataBundle>& bundle) {
  PartsImage image{bundle, {}};
  const std::shared_ptr<VNMFile> annotation = bundle->copy_vnm_file();
  if (!annotation) {
    image.read.error = std::make_shared<VNError_InternalError>("the annotation did not load");
    return image;
  }
  image.read = gelements_from_json(*annotation, annotation->version_info().get_version("TableSpec_PartsList::add_image"));
  // A parts list without an element that did not read would be wrong unseen.
  image.read.error = image.read.error_unless_whole();
  return image;
}

void parts_write_row(PartsFill& fill, Table& table, const GElement& element,
                     const std::shared_ptr<GElement>& shared, const EntityTemplate_PartsList_Tag& tag, bool combined,
                     int quantity) {
  const int row = table.add_row(TableRowKind::data);
  const int count = combined ? quantity : fill.owner->get_integer_property(fill.owner->count_key(), shared);
  const RegisteredLabelTypes& types = label_types();
  for (int j = 0; j < static_cast<int>(fill.columns.size()); ++j) {
    PartsColumn& column = fill.columns[static_cast<std::size_t>(j)];
    switch (column.kind) {
      case item_number_column:
        if (column.number_kind == item_counter) table.add_integer(row, j, fill.item_counter);
        else if (column.number_kind == combined_number)
          table.add_text(row, j, std::to_string(fill.image_counter) + "/" + std::to_string(fill.item_counter));
        else if (column.number_kind == image_in_all_rows) table.add_integer(row, j, fill.image_counter);
        table.set_alignment(row, j, 2);
        break;
      case tag_name_column:
        table.add_text(row, j, fill.owner->get_element_description(shared));
        table.set_alignment(row, j, 0);
        break;
      case comment_column: {
        if (combined) break;
        std::string comment = fill.owner->get_element_comment(shared);
        if (comment.empty()) break;
        table.add_text(row, j, std::move(comment));
        table.set_alignment(row, j, 0);
        break;
      }
      case quantity_column: table.add_integer(row, j, count); break;
      case tag_value_column: {
        if (!column.tag || column.tag->id != tag.id) break;
        if (tag.type == PartsListTagType_Count) {
          table.add_integer(row, j, count);
          column.image_count += count;
          break;
        }
        if (tag.type != PartsListTagType_Length && tag.type != PartsListTagType_Area) break;
        // A tag whose type changed after it was given may find no such label: an undefined value.
        const std::vector<std::shared_ptr<Label>> labels =
            element.get_labels(tag.type == PartsListTagType_Length ? types.length : types.area, true);
        DimensionValue value;
        if (!labels.empty()) {
          auto dimension_label = std::dynamic_pointer_cast<Label_Dimension>(labels.front());
          const std::shared_ptr<Dimension> measured = dimension_label ? dimension_label->get_dimension(0) : nullptr;
          if (measured) value = measured->get_value();
        }
        value.multiply_by(count);
        table.add_dimension(row, j, parts_dimension(column.value_class, fill.format, !value.undefined, value.value));
        // An undefined value adds nothing to the sums.
        if (!value.undefined) column.image_value += value.value;
        break;
      }
      case placeholder_column: break;
    }
  }
  ++fill.item_counter;
}

void parts_add_image(const TableSpec_PartsList& spec, PartsFill& fill, Table& table, const PartsImage& image) {
  for (PartsColumn& column : fill.columns) {
    column.image_count = 0;
    column.image_value = 0;
  }
  const int n = static_cast<int>(fill.columns.size());
  if (spec.show_image_name_row) {
    const int row = table.add_row(TableRowKind::data);
    const bool numbered = !fill.columns.empty() && fill.columns[0].kind == item_number_column &&
                          (fill.columns[0].number_kind == image_in_image_rows ||
                           fill.columns[0].number_kind == image_in_all_rows);
    const int at = numbered ? 1 : 0;
    if (numbered) table.add_integer(row, 0, fill.image_counter);
    // A one-column table has its extra empty column: the title spans at least one.
    table.set_span(row, at, 1, std::max(1, n - at));
    table.set_alignment(row, at, 0);
    table.add_text(row, at, image.bundle->get_title());
  }
  const std::string tag_key = fill.owner->tag_key();
  for (const auto& tag : fill.owner->tags) {
    if (!tag) continue;
    const bool has_column = std::any_of(fill.columns.begin(), fill.columns.end(), [&](const PartsColumn& c) {
      return c.kind == tag_value_column && c.tag && c.tag->id == tag->id;
    });
    if (!has_column) continue;
    if (spec.reset_item_numbering_for_each_image) fill.item_counter = 1;
    bool first_counter = true;
    for (const auto& element : image.read.elements) {
      if (!element || !parts_carries(*element, tag_key, tag->id)) continue;
      const bool counter = std::dynamic_pointer_cast<GCounter>(element) != nullptr;
      if (spec.combine_counters_into_one_row && counter) {
        if (!first_counter) continue;
        first_counter = false;
        int quantity = 0;
        for (const auto& other : image.read.elements)
          if (other && std::dynamic_pointer_cast<GCounter>(other) && parts_carries(*other, tag_key, tag->id))
            quantity += fill.owner->get_integer_property(fill.owner->count_key(), other);
        parts_write_row(fill, table, *element, element, *tag, true, quantity);
      } else {
        parts_write_row(fill, table, *element, element, *tag, false, 0);
      }
    }
  }
  for (PartsColumn& column : fill.columns) {
    column.total_count += column.image_count;
    column.total_value += column.image_value;
  }
}

}  // namespace

void TableSpec_PartsList::fill_table(Table& table, const ExportImagesSet& images, bool /*for_tables*/) const {
  PartsFill fill;
  fill.owner = owner.lock();
  const AppPreferences* prefs = AppPreferences::get_instance();
  fill.format = prefs ? prefs->get_default_dimension_format(true) : DimensionFormat();
  if (!fill.owner) soft_warn(false, "TableSpec_PartsList::fill_table", "the owning template is gone");

  // Each counting image's elements are read once, for the used tags and for the rows.
  std::vector<PartsImage> counting;
  if (fill.owner) {
    const ExportBatch batch = images.create_flat_batch();
    for (const ExportBatchEntry& entry : batch.entries)
      if (entry.bundle && entry.bundle->has_template_enabled(*fill.owner))
        counting.push_back(parts_read_image(entry.bundle));
  }

  for (PartsNumberKind kind : parts_number_columns(item_numbering)) {
    PartsColumn column;
    column.kind = item_number_column;
    column.number_kind = kind;
    fill.columns.push_back(column);
  }
  if (show_tag_name_column) fill.columns.push_back(parts_column(tag_name_column));
  if (show_comment_column) fill.columns.push_back(parts_column(comment_column));
  if (show_quantity_column) fill.columns.push_back(parts_column(quantity_column));
  if (fill.owner) {
    const std::string tag_key = fill.owner->tag_key();
    for (const auto& tag : fill.owner->tags) {
      if (!tag || tag->kind == 1) continue;
      if (column_items == used_tags) {
        const bool used = std::any_of(counting.begin(), counting.end(), [&](const PartsImage& image) {
          if (image.read.error) return false;
          return std::any_of(image.read.elements.begin(), image.read.elements.end(),
                             [&](const std::shared_ptr<GElement>& e) { return e && parts_carries(*e, tag_key, tag->id); });
        });
        if (!used) continue;
      }
      PartsColumn column;
      column.kind = tag_value_column;
      column.title = use_custom_column_titles ? tag->column_title : tag->get_display_name();
      column.tag = tag;
      if (tag->type == PartsListTagType_Length) column.value_class = UnitClass::Length;
      else if (tag->type == PartsListTagType_Area) column.value_class = UnitClass::Area;
      fill.columns.push_back(column);
    }
  }
  if (fill.columns.empty()) fill.columns.push_back(parts_column(placeholder_column));

  table.reset(std::max(2, static_cast<int>(fill.columns.size())));
  const int header = table.add_row(TableRowKind::header);
  for (int j = 0; j < static_cast<int>(fill.columns.size()); ++j) {
    const PartsColumn& column = fill.columns[static_cast<std::size_t>(j)];
    if (column.kind == placeholder_column) continue;
    std::string text;
    uint8_t vertical = 2;
    float width = -1;
    switch (column.kind) {
      case item_number_column:
        text = translate(column.number_kind == item_counter      ? "templ:partslist:columnheader:item:element"
                         : column.number_kind == combined_number ? "templ:partslist:columnheader:item:image_and_element"
                                                                 : "templ:partslist:columnheader:item:image");
        vertical = 1;
        width = 0;
        break;
      case tag_name_column:
        text = translate("templ:partslist:columnheader:tagname");
        vertical = 0;
        width = 1;
        break;
      case comment_column:
        text = translate("templ:partslist:columnheader:comment");
        vertical = 0;
        width = 2;
        break;
      case quantity_column:
        text = translate("templ:partslist:columnheader:quantity");
        width = 0;
        break;
      case tag_value_column: {
        const PartsListTagType type = column.tag->type;
        if (type == PartsListTagType_Count) {
          text = column.title.empty() ? translate("templ:partslist:columnheader:count") : column.title;
        } else if (type == PartsListTagType_Length || type == PartsListTagType_Area) {
          const std::string unit = table_unit_symbol(fill.format, column.value_class);
          text = column.title + (!column.title.empty() && !unit.empty() ? "/" : "") + unit;
        }
        if (type == PartsListTagType_Count || type == PartsListTagType_Length || type == PartsListTagType_Area)
          width = 0.1f;
        break;
      }
      case placeholder_column: break;
    }
    table.add_text(header, j, std::move(text));
    table.set_alignment(header, j, 1);
    table.set_vertical_alignment(header, j, vertical);
    if (width >= 0) table.set_column_width(j, width);
  }

  for (const PartsImage& image : counting) {
    if (show_image_name_row && fill.image_counter > 1) table.add_row(TableRowKind::data);
    // An image whose elements do not read has no rows; its number is used up.
    if (!image.read.error) parts_add_image(*this, fill, table, image);
    ++fill.image_counter;
  }

  if (!show_footer_row) return;
  const int footer = table.add_row(TableRowKind::footer);
  for (int j = 0; j < static_cast<int>(fill.columns.size()); ++j) {
    const PartsColumn& column = fill.columns[static_cast<std::size_t>(j)];
    if (column.kind != tag_value_column) continue;
    if (column.value_class == UnitClass::Undefined)
      table.add_integer(footer, j, static_cast<int32_t>(column.total_count));
    else
      table.add_dimension(footer, j, parts_dimension(column.value_class, fill.format, true, column.total_value));
  }
}
