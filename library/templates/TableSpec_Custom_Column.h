#pragma once
// One column of a custom table layout: what it shows for every image, how
// values meeting in one cell combine and what its footer shows.

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"
#include "editcore/units/DimensionFormat.h"
#include "editcore/units/LabelType.h"
#include "library/tables/TableOperation.h"
#include "library/templates/CustomColumnContentType.h"

class EntityTemplate_Custom;

class TableSpec_Custom_Column {
 public:
  // The display text of a content type; for label-type that of measure;
  // "unknown" for a value without a name.
  static std::string content_type_name(CustomColumnContentType type, LabelType measure);
  // The translated name of the empty expression and of the image variables;
  // the name of the template's first tag with the expression as id otherwise,
  // "undefined" when there is none (or no template any more).
  std::string get_content_display_name(const std::shared_ptr<EntityTemplate_Custom>& owner) const;
  // title, or the content's display name when title is empty.
  std::string get_header_text(const std::shared_ptr<EntityTemplate_Custom>& owner) const;

  // The stored members (the option flags and the layout fields are not stored).
  nlohmann::json to_json() const;
  // Reads the members of a column object over the values of a new column; a
  // text member that is not a string, or a "num-columns" that is not a 32-bit
  // integer, is refused with VNError_TableSpec_ParseError naming it.
  VNResult<void> read_json(const nlohmann::json& json);
  // The members that make two layouts the same (not the own number format,
  // not the layout fields).
  bool same_content(const TableSpec_Custom_Column& other) const;

  std::string title;  // header text; empty: the content's display name
  std::string expr;   // "", an image variable ("$image_name" ...) or a tag id
  CustomColumnContentType content_type = CustomColumnContentType::label_type;
  LabelType measure = kLabelTypeAny;   // the label types a measured element contributes
  bool use_column_format = true;       // measured values remade in the column's format
  bool second_option = false;          // copied and compared only
  DimensionFormat dimension_format;    // the column's own number format
  bool has_dimension_format = false;   // whether dimension_format is used
  TableOperation conflict_resolution = TableOperation::none;  // values meeting in one cell
  int32_t num_columns = 1;             // table columns the values spread over
  int32_t repeat_index = 0;            // which copy this is, in the working copies of a fill
  bool joined_with_next = false;       // the header cell continues into the next column
  int32_t right_border_style = 0;      // 0 solid, 1 dashed
  TableOperation footer_operation = TableOperation::none;  // what the footer row shows
  int32_t row_id = 0;                  // the layout dialog's working row; never stored or compared
};
