#pragma once
// The template that adds and subtracts the areas of tagged elements with
// their tags' factors and counts. Always owned by a shared pointer: its
// table layout refers back to it.

#include <memory>
#include <string>
#include <vector>

#include "editcore/document/EntityTemplate.h"
#include "library/templates/EntityTemplate_AreaSum_Tag.h"
#include "library/templates/TableSpec_AreaSum.h"

class EntityTemplate_AreaSum : public EntityTemplate, public std::enable_shared_from_this<EntityTemplate_AreaSum> {
 public:
  // The JSON "class" of the kind.
  static constexpr const char* kClassName = "areasum";
  // The presets of set_preset.
  enum Preset : int { wall_area = 0, floor_area = 1 };

  // A fresh id of 12 letters and digits, the default name, no tags, no table.
  EntityTemplate_AreaSum();
  // The area-sum template tmpl is, sharing its ownership; null for another kind.
  static std::shared_ptr<EntityTemplate_AreaSum> cast(const std::shared_ptr<EntityTemplate>& tmpl);
  // The translated name of a preset; "undef" for any other value.
  static std::string preset_display_name(int preset);

  std::string get_class() const override { return kClassName; }
  // Same class, id and name, then tags and table pair by pair.
  bool equals(const EntityTemplate& other) const override;
  std::string get_class_display_name() const override;
  // A deep copy with the same id: new tags and a table with new columns that
  // refers to the copy.
  std::shared_ptr<EntityTemplate> clone() const override;
  // Tag choice, description and count for an element with exactly one area label; else none.
  std::vector<std::shared_ptr<MetaPropertySpec>> get_property_specs(
      const std::shared_ptr<GElement>& element) const override;
  // 1 for every key and element.
  int get_default_integer_value(const std::string& key, const std::shared_ptr<GElement>& element) const override;
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override;
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override;
  // The one table, whatever the purpose.
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_for(int purpose) const override;
  // "class", "derived" ("table-specs", "tags"), "id", "name".
  nlohmann::json to_json() const override;
  // The base members, then "derived" with its "tags" and "table-specs" (the
  // first entry only); the first refused entry ends the reading with its error.
  VNResult<void> read_json(const nlohmann::json& json) override;

  // Appends the preset's tags to the present ones, replaces the table by one
  // with the default columns and takes the preset's name; other values do nothing.
  void set_preset(int preset);
  // Appends tag as it is.
  void add_tag(std::shared_ptr<EntityTemplate_AreaSum_Tag> tag);
  // The first tag with this id, or null.
  std::shared_ptr<EntityTemplate_AreaSum_Tag> find_tag(const std::string& tag_id) const;
  // The tag element carries; null when it carries none or one this template does not hold.
  std::shared_ptr<EntityTemplate_AreaSum_Tag> find_element_tag(const std::shared_ptr<GElement>& element) const;
  // +1 for an element whose tag adds, -1 for one whose tag subtracts (a factor
  // of 0 included), 0 for an element without a tag of this template.
  int get_tag_sign(const std::shared_ptr<GElement>& element) const;
  // The count property, else 1 for a tagged element and 0 for another.
  int get_element_count(const std::shared_ptr<GElement>& element) const;
  // The description property, else the tag's name; "" for an element without a tag of this template.
  std::string get_element_description(const std::shared_ptr<GElement>& element) const;

  // Whether element has exactly one area label (hidden ones included): only
  // such elements carry an area-sum tag and give a row.
  static bool has_one_area_label(const std::shared_ptr<GElement>& element);

  // The property keys: the id followed by ":tag", ":description" and ":count".
  std::string get_tag_key() const { return get_id() + ":tag"; }
  std::string get_description_key() const { return get_id() + ":description"; }
  std::string get_count_key() const { return get_id() + ":count"; }

  std::shared_ptr<TableSpec_AreaSum> table_spec;                  // may be null
  std::vector<std::shared_ptr<EntityTemplate_AreaSum_Tag>> tags;  // in display and choice order
};
