#pragma once
// A table layout of a custom template: a name and its columns.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editcore/document/TableSpec.h"
#include "editcore/units/LabelType.h"
#include "library/templates/CustomColumnContentType.h"
#include "library/templates/TableSpec_Custom_Column.h"
#include "library/templates/TableSpec_Custom_ContentChoice.h"

class DataBundle;
class EntityTemplate_Custom;

class TableSpec_Custom : public TableSpec {
 public:
  // A new layout of owner: id "Custom:" and 8 random letters and digits, the
  // default name, no columns.
  explicit TableSpec_Custom(const std::shared_ptr<EntityTemplate_Custom>& owner);
  // A copy of other for another owner, with new column objects.
  TableSpec_Custom(const TableSpec_Custom& other, const std::shared_ptr<EntityTemplate_Custom>& owner);

  std::string get_name() const override;
  // Same id, name and owner; the columns are the same objects.
  std::shared_ptr<TableSpec> clone() const override;
  // Whether there is a column.
  bool has_columns() const override;
  // One header row, a row per image of images that uses the owner, and a
  // footer row when a column asks for one.
  void fill_table(Table& table, const ExportImagesSet& images, bool for_tables) const override;
  // Appends the row of image over the expanded columns; the error that kept
  // the image's elements from being read, and then no row.
  VNResult<void> add_row(Table& table, const std::vector<std::shared_ptr<TableSpec_Custom_Column>>& layout,
                         const std::shared_ptr<DataBundle>& image, bool for_tables) const;
  // The table columns the columns expand to: num_columns copies each (at
  // most kMaxColumnCopies), a width-height column as a width and a height column.
  std::vector<std::shared_ptr<TableSpec_Custom_Column>> make_layout_columns() const;

  // The most copies of one column a fill makes, as the column dialog offers.
  static constexpr int32_t kMaxColumnCopies = 99;
  // "class", "columns", "id" and "name".
  nlohmann::json to_json() const override;
  // Reads an object over this layout ("no name", "no columns entry" refused);
  // anything else is left unread.
  VNResult<void> from_json(const nlohmann::json& json) override;

  // Appends column; its index.
  int add_column(std::shared_ptr<TableSpec_Custom_Column> column);
  // The header texts of the columns joined by ", ".
  std::string get_summary_text() const;
  // Whether the layouts show the same (name and columns; not the id).
  bool same_content(const TableSpec_Custom& other) const;

  // The empty content, the owner's tags, then the image variables.
  static std::vector<TableSpec_Custom_ContentChoice> column_content_choices(
      const std::shared_ptr<EntityTemplate_Custom>& owner);
  // The type list of the column dialog: (content type, label type) pairs.
  static std::vector<std::pair<CustomColumnContentType, LabelType>> content_type_choices();
  // The image variables with their display message ids, in choice order.
  static const std::vector<std::pair<std::string, std::string>>& image_variables();

  std::string name;                                             // shown to the user
  std::weak_ptr<EntityTemplate_Custom> owner_template;          // whose tags the columns name
  std::vector<std::shared_ptr<TableSpec_Custom_Column>> columns;  // in display order
 private:
  void write_header_row(Table& table, const std::vector<std::shared_ptr<TableSpec_Custom_Column>>& layout,
                        const std::shared_ptr<EntityTemplate_Custom>& owner) const;
  void write_footer_row(Table& table, const std::vector<std::shared_ptr<TableSpec_Custom_Column>>& layout,
                        bool for_tables) const;
};
