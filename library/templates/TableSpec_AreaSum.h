#pragma once
// The table layout of an area-sum template: per image a title row and a row
// per tagged element with its areas, the image's area sum, and a footer with
// the total.

#include <memory>
#include <string>
#include <vector>

#include "editcore/document/TableSpec.h"
#include "library/templates/TableSpec_AreaSum_Column.h"

class DataBundle;
class EntityTemplate_AreaSum;

class TableSpec_AreaSum : public TableSpec {
 public:
  // One table column a layout column fills; part 1 is the second of a pair.
  struct OutputColumn {
    int32_t type = TableSpec_AreaSum_Column::calculated_area;  // the layout column's type
    int part = 0;                                                // 0, or 1 for height and deduction
    std::string header;                                          // header cell text with its unit suffix
  };

  // A layout of creating: id "areasum:" and 8 random letters and digits, no name, no columns.
  explicit TableSpec_AreaSum(const std::shared_ptr<EntityTemplate_AreaSum>& creating);

  // The area-sum layout spec is, sharing its ownership; null for another kind.
  static std::shared_ptr<TableSpec_AreaSum> cast(const std::shared_ptr<TableSpec>& spec);
  // The translated display name of a column type; "" outside 0 to 8.
  static std::string column_type_name(int32_t type);
  // The translated description of a column type; "" outside 0 to 8.
  static std::string column_type_description(int32_t type);

  // name, or the default name when it is empty.
  std::string get_name() const override;
  // Same template, id and name; the columns are the same objects.
  std::shared_ptr<TableSpec> clone() const override;
  // A copy for creating with new column objects.
  std::shared_ptr<TableSpec_AreaSum> copy_for(const std::shared_ptr<EntityTemplate_AreaSum>& creating) const;
  // Whether there is a column.
  bool has_columns() const override;
  // Header, the rows of each image that uses the template, and the footer;
  // the number format is the table exports' whatever for_tables says.
  void fill_table(Table& table, const ExportImagesSet& images, bool for_tables) const override;
  // "class", "columns", "id" and, when set, "name".
  nlohmann::json to_json() const override;
  // Reads an object ("no columns array", "unknown column type" refused);
  // anything else is left unread.
  VNResult<void> from_json(const nlohmann::json& json) override;

  // Appends column; its index.
  int add_column(std::shared_ptr<TableSpec_AreaSum_Column> column);
  // Replaces the columns by item, description, count, width/height, plus/minus area and image sum.
  void add_default_columns();
  // The table columns of the layout, in order, with their header texts.
  std::vector<OutputColumn> make_output_columns() const;
  // Adds the title row and element rows of image number; the error that kept
  // its elements from being read, and then no row.
  VNResult<void> add_image(Table& table, const std::vector<OutputColumn>& output, const std::shared_ptr<DataBundle>& image,
                           int number) const;
  // Same id, name and columns (headers only where they are custom).
  bool same_content(const TableSpec_AreaSum& other) const;

  std::string name;                                              // the user's name; may be empty
  std::vector<std::shared_ptr<TableSpec_AreaSum_Column>> columns;  // in display order
  std::weak_ptr<EntityTemplate_AreaSum> creating_template;         // whose tags the rows read
};
