#pragma once
// A template with an enumeration tag property stored under its id followed
// by ":tag", for tests of what templates give elements; it counts the
// queries, and may describe the tag as a property of another kind instead.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "editcore/document/EntityTemplate.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/support/TestTagSpec.h"

class StubTagTemplate : public EntityTemplate {
 public:
  explicit StubTagTemplate(std::string id, std::vector<MetaPropertySpec_Enum::Choice> choices = {})
      : spec_(std::make_shared<MetaPropertySpec_Enum>(id + ":tag", std::move(choices))) {
    set_id(std::move(id));
  }
  std::string get_class() const override { return "stub-tag"; }
  std::string get_class_display_name() const override { return get_class(); }
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return {}; }
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override { return {}; }
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<StubTagTemplate>(*this); }
  nlohmann::json to_json() const override { return {{"class", get_class()}, {"id", get_id()}}; }
  std::string get_tag_label_type() const override { return get_id() + ":tag"; }
  std::shared_ptr<MetaPropertySpec> get_property_spec(const std::string& key,
                                                      const std::shared_ptr<GElement>&) const override {
    ++queries;
    if (key == get_id() + ":tag") return non_enum ? non_enum : spec_;
    return nullptr;
  }
  const std::shared_ptr<MetaPropertySpec_Enum>& spec() const { return spec_; }

  // Set: the tag key answers this description, which is no enumeration.
  std::shared_ptr<MetaPropertySpec> non_enum;
  mutable int queries = 0;

 private:
  std::shared_ptr<MetaPropertySpec_Enum> spec_;
};
