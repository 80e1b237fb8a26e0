#pragma once
// The template of bills of material: tagged elements counted, or their
// lengths or areas summed, in parts lists. Always owned by a shared pointer:
// its table layouts refer back to it.

#include <memory>
#include <string>
#include <vector>

#include "editcore/document/EntityTemplate.h"
#include "library/templates/EntityTemplate_PartsList_Tag.h"
#include "library/templates/TableSpec_PartsList.h"

class EntityTemplate_PartsList : public EntityTemplate,
                                 public std::enable_shared_from_this<EntityTemplate_PartsList> {
 public:
  // The JSON "class" of the kind.
  static constexpr const char* kClassName = "partslist";

  // A fresh id of 12 letters and digits, the default name, no tags, no tables.
  EntityTemplate_PartsList();
  // The parts-list template tmpl is, sharing its ownership; null for another kind.
  static std::shared_ptr<EntityTemplate_PartsList> cast(const std::shared_ptr<EntityTemplate>& tmpl);
  // The translated name of a tag type; "undefined" for another value.
  static std::string tag_type_name(int32_t type);

  std::string get_class() const override { return kClassName; }
  // Same class, id and name, then tags and tables pair by pair.
  bool equals(const EntityTemplate& other) const override;
  std::string get_class_display_name() const override;
  // A deep copy with the same id: new tags and tables that refer to the copy.
  std::shared_ptr<EntityTemplate> clone() const override;
  // Tag, description, count and comment for an element some tag may be given to; else none.
  std::vector<std::shared_ptr<MetaPropertySpec>> get_property_specs(
      const std::shared_ptr<GElement>& element) const override;
  // The tag choice for the tag key; null for any other key.
  std::shared_ptr<MetaPropertySpec> get_property_spec(const std::string& key,
                                                      const std::shared_ptr<GElement>& element) const override;
  // "---", a separator, then the tags element may carry (all for a null
  // element; kind 1 as separators); null when no tag may be given.
  std::shared_ptr<MetaPropertySpec_Enum> get_tag_spec(const std::shared_ptr<GElement>& element) const override;
  // A text box's number of arrows (1 without any); 1 for any other element.
  int get_default_integer_value(const std::string& key, const std::shared_ptr<GElement>& element) const override;
  // The tag key.
  std::string get_tag_label_type() const override;
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override;
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override;
  // All tables, whatever the purpose.
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_for(int purpose) const override;
  // "class", "derived" ("table-specs", "tags"), "id", "name".
  nlohmann::json to_json() const override;
  // The base members, then "derived" with its "tags" and "table-specs"; the
  // first refused entry ends the reading with its error.
  VNResult<void> read_json(const nlohmann::json& json) override;

  // Appends tag itself.
  void add_tag(std::shared_ptr<EntityTemplate_PartsList_Tag> tag);
  // Appends spec itself.
  void add_table_spec(std::shared_ptr<TableSpec_PartsList> spec);
  // Appends spec when it is a parts-list layout.
  void add_table_spec(const std::shared_ptr<TableSpec>& spec);
  // Appends a new table of this template named "Default table".
  void add_default_table_spec();
  // The tables, sharing them.
  std::vector<std::shared_ptr<TableSpec_PartsList>> get_parts_list_table_specs() const;
  // The first tag with this id, or null.
  std::shared_ptr<EntityTemplate_PartsList_Tag> find_tag(const std::string& tag_id) const;
  // The description property when it is not empty, else the tag's name; ""
  // for an element without a tag of this template.
  std::string get_element_description(const std::shared_ptr<GElement>& element) const;
  // The comment property, else a text box's text; "" otherwise.
  std::string get_element_comment(const std::shared_ptr<GElement>& element) const;

  // The property keys: the id followed by ":tag", ":description", ":count" and ":comment".
  std::string tag_key() const { return get_id() + ":tag"; }
  std::string description_key() const { return get_id() + ":description"; }
  std::string count_key() const { return get_id() + ":count"; }
  std::string comment_key() const { return get_id() + ":comment"; }

  std::vector<std::shared_ptr<TableSpec_PartsList>> table_specs;   // in display order
  std::vector<std::shared_ptr<EntityTemplate_PartsList_Tag>> tags;  // in display, choice and table order
};
