#pragma once
// The template whose tags and table layouts the user defines freely. Always
// owned by a shared pointer: its layouts refer back to it.

#include <memory>
#include <string>
#include <vector>

#include "editcore/document/EntityTemplate.h"
#include "library/templates/EntityTemplate_Custom_ElementTag.h"
#include "library/templates/TableSpec_Custom.h"

class EntityTemplate_Custom : public EntityTemplate, public std::enable_shared_from_this<EntityTemplate_Custom> {
 public:
  // The JSON "class" of the kind.
  static constexpr const char* kClassName = "custom";

  // A fresh id of 12 letters and digits, the default name, no tags, no layouts.
  EntityTemplate_Custom();
  // The custom template tmpl is, sharing its ownership; null for another kind.
  static std::shared_ptr<EntityTemplate_Custom> cast(const std::shared_ptr<EntityTemplate>& tmpl);

  std::string get_class() const override { return kClassName; }
  // Same class, id and name, then tags and layouts pair by pair.
  bool equals(const EntityTemplate& other) const override;
  std::string get_class_display_name() const override;
  // A deep copy with the same id: new tags, layouts copied for the copy.
  std::shared_ptr<EntityTemplate> clone() const override;
  // The tag property (if any) on element.
  std::vector<std::shared_ptr<MetaPropertySpec>> get_property_specs(
      const std::shared_ptr<GElement>& element) const override;
  // The tag property for key get_tag_label_type: "---" and the tags element
  // passes (all of them for a null element); null for another key or no tag.
  std::shared_ptr<MetaPropertySpec> get_property_spec(const std::string& key,
                                                      const std::shared_ptr<GElement>& element) const override;
  // The id followed by ":tag".
  std::string get_tag_label_type() const override;
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override;
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override;
  // All layouts, whatever the purpose.
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_for(int purpose) const override;
  // "class", "derived" ("table-specs", "tags"), "id", "name".
  nlohmann::json to_json() const override;
  // The base members, then "derived": tags, then layouts (the first refused
  // layout ends the reading with its error).
  VNResult<void> read_json(const nlohmann::json& json) override;

  // Appends a new tag with a random id; the tag.
  std::shared_ptr<EntityTemplate_Custom_ElementTag> add_tag();
  // Appends spec as it is.
  void add_table_spec(std::shared_ptr<TableSpec_Custom> spec);
  // Appends spec when it is a custom layout.
  void add_table_spec(const std::shared_ptr<TableSpec>& spec);
  // The first tag with this id, or null.
  std::shared_ptr<EntityTemplate_Custom_ElementTag> find_tag(const std::string& tag_id) const;

  std::vector<std::shared_ptr<TableSpec_Custom>> table_specs;               // in display order
  std::vector<std::shared_ptr<EntityTemplate_Custom_ElementTag>> tags;      // in display and choice order
};
