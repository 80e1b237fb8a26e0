#pragma once
// The table layout of a parts-list template: a row per tagged element,
// grouped by image and by tag, numbered as the settings say, with value
// columns that count or sum and a footer of totals.

#include <memory>
#include <string>
#include <vector>

#include "editcore/document/TableSpec.h"

class DataBundle;
class EntityTemplate_PartsList;

class TableSpec_PartsList : public TableSpec {
 public:
  // Which tags get a value column.
  enum ColumnItems : int32_t { used_tags = 0, all_tags = 1 };

  // A new layout of owner with the default settings: id "PartsList:" and 8
  // random letters and digits, the name "New table". Not added to owner.
  explicit TableSpec_PartsList(const std::shared_ptr<EntityTemplate_PartsList>& owner);

  // The parts-list layout spec is, sharing its ownership; null for another kind.
  static std::shared_ptr<TableSpec_PartsList> cast(const std::shared_ptr<TableSpec>& spec);
  // The column-items values in choice order.
  static std::vector<int32_t> column_items_choices();
  // The translated caption of a column-items value; "" for another value.
  static std::string column_items_choice_name(int32_t value);
  // The item-numbering values in choice order.
  static std::vector<int32_t> item_numbering_choices();
  // The translated caption of an item numbering; "" outside 0 to 5.
  static std::string item_numbering_name(int32_t value);

  // A copy of name.
  std::string get_name() const override;
  // Same owner, id, name and settings.
  std::shared_ptr<TableSpec> clone() const override;
  // A copy for owner.
  std::shared_ptr<TableSpec_PartsList> copy_for(const std::shared_ptr<EntityTemplate_PartsList>& owner) const;
  // Always true.
  bool has_columns() const override;
  // Header, per image that uses the owner its image row and item rows, and
  // the footer. Keeps no state: fills may run at the same time.
  void fill_table(Table& table, const ExportImagesSet& images, bool for_tables) const override;
  // "id", "class", "name" and each setting that is not its default.
  nlohmann::json to_json() const override;
  // Reads an object; an array or another value reads as success without change.
  // A member of the wrong type is refused by name.
  VNResult<void> from_json(const nlohmann::json& json) override;
  // Same id, name and settings.
  bool same_content(const TableSpec_PartsList& other) const;

  std::string name;                                 // shown to the user
  std::weak_ptr<EntityTemplate_PartsList> owner;    // whose tags the rows read
  int32_t column_items = used_tags;                 // a ColumnItems
  bool show_quantity_column = false;                // a quantity column
  bool show_tag_name_column = true;                 // a tag name (description) column
  bool show_comment_column = false;                 // a comment column
  bool show_footer_row = true;                      // a footer row of totals
  bool combine_counters_into_one_row = false;       // one row for the counters of a tag in an image
  bool use_custom_column_titles = false;            // the tags' column titles head their columns
  bool show_image_name_row = true;                  // a title row per image
  bool reset_item_numbering_for_each_image = false;  // item numbers start again for each tag of each image
  int32_t item_numbering = 3;                       // a parts_list_item_numbering value
};
