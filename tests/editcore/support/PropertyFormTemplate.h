#pragma once
// A template kind of the tests that offers an element the property rows a
// form shows: its tag (an enumeration with a "---" entry, a separator and
// two parts), a comment (text), a count bounded to 0..99, a free number and
// a property of a kind no form edits. What it offers is set per test; it
// reads itself from an annotation file under its class name.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editcore/document/EntityTemplate.h"
#include "editcore/element/MetaPropertySpec_Enum.h"
#include "editcore/element/MetaPropertySpec_Integer.h"
#include "editcore/element/MetaPropertySpec_String.h"

// A description whose kind no editor knows (the type code of a tag definition).
class OddKindSpec : public MetaPropertySpec {
 public:
  int get_type() const override { return 3; }
};

class PropertyFormTemplate : public EntityTemplate {
 public:
  static constexpr const char* kClass = "property-form";
  // The rows it can offer, by key suffix.
  enum Row { Tag, Comment, Count, Free, Odd };

  PropertyFormTemplate() { set_id("t"); }

  std::string get_class() const override { return kClass; }
  std::string get_class_display_name() const override { return get_class(); }
  std::vector<std::shared_ptr<TableSpec>> get_table_specs() override { return {}; }
  std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const override { return {}; }
  std::shared_ptr<EntityTemplate> clone() const override { return std::make_shared<PropertyFormTemplate>(*this); }
  nlohmann::json to_json() const override { return {{"class", kClass}, {"id", get_id()}, {"name", get_name()}}; }
  std::string get_tag_label_type() const override { return get_id() + ":tag"; }

  std::vector<std::shared_ptr<MetaPropertySpec>> get_property_specs(
      const std::shared_ptr<GElement>& /*element*/) const override {
    std::vector<std::shared_ptr<MetaPropertySpec>> specs;
    for (Row row : rows) specs.push_back(make(row));
    return specs;
  }
  std::shared_ptr<MetaPropertySpec> get_property_spec(const std::string& key,
                                                      const std::shared_ptr<GElement>& element) const override {
    for (const auto& spec : get_property_specs(element))
      if (spec->get_id() == key) return spec;
    return nullptr;
  }
  int get_default_integer_value(const std::string& key, const std::shared_ptr<GElement>&) const override {
    const auto it = defaults.find(key);
    return it == defaults.end() ? 0 : it->second;
  }

  // The key of a row's property.
  std::string key(Row row) const {
    static const char* const suffixes[] = {":tag", ":comment", ":count", ":free", ":odd"};
    return get_id() + suffixes[row];
  }

  // Makes annotation files name this kind.
  static void register_kind() {
    EntityTemplate::register_class(kClass, [] { return std::make_shared<PropertyFormTemplate>(); });
  }

  std::vector<Row> rows = {Tag, Comment, Count, Free, Odd};  // offered, in this order
  std::map<std::string, int> defaults;                       // integer defaults by key

 private:
  std::shared_ptr<MetaPropertySpec> make(Row row) const {
    std::shared_ptr<MetaPropertySpec> spec;
    switch (row) {
      case Tag:
        spec = std::make_shared<MetaPropertySpec_Enum>(
            key(Tag), std::vector<MetaPropertySpec::Choice>{{"", "---"}, {"", ""}, {"screw", "Screws"}, {"bolt", "Bolts"}});
        break;
      case Comment: spec = std::make_shared<MetaPropertySpec_String>(); break;
      case Count: {
        auto count = std::make_shared<MetaPropertySpec_Integer>();
        count->minimum = 0;
        count->maximum = 99;
        count->use_minimum = true;
        count->use_maximum = true;
        spec = count;
        break;
      }
      case Free: spec = std::make_shared<MetaPropertySpec_Integer>(); break;
      case Odd: spec = std::make_shared<OddKindSpec>(); break;
    }
    static const char* const names[] = {"Tag", "Comment", "Count", "Free number", "Odd"};
    spec->set_id(key(row));
    spec->set_display_name(names[row]);
    return spec;
  }
};
