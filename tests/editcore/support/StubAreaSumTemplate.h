/*
 * Supplies little more than an identity to code that needs an EntityTemplate: a fixed class name,
 * a preset id and empty table lists, with only class and id written to JSON.
 */
#pragma once
// A template without a tag property, as an area-sum template: it describes
// no property.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "editcore/document/EntityTemplate.h"

class StubAreaSumTemplate : public EntityTemplate {
 public:
  StubAreaSumTemplate() { set_id("area-sum"); }
  std::string get_class() const override { return "stub-area-sum"; }
  std::string get_class_display_name() const override { return get_class(); }
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return {}; }
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override { return {}; }
  // Copy construction bypasses the default constructor, so set_id is not run again for the clone.
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<StubAreaSumTemplate>(*this); }
  nlohmann::json to_json() const override { return {{"class", get_class()}, {"id", get_id()}}; }
};
