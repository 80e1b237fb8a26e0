#pragma once
// A template's tag property specification: an id and display texts of values.

#include <map>
#include <string>
#include <utility>

#include "editcore/element/MetaPropertySpec.h"

class TestTagSpec : public MetaPropertySpec {
 public:
  explicit TestTagSpec(std::string id, std::map<std::string, std::string> texts = {})
      : id_(std::move(id)), texts_(std::move(texts)) {}
  std::string get_id() const override { return id_; }
  // An enumeration, as tags are.
  int get_type() const override { return 2; }
  // The display text of value; "" for a value without one.
  std::string get_display_text(const std::string& value) const override {
    const auto it = texts_.find(value);
    return it == texts_.end() ? std::string() : it->second;
  }

 private:
  std::string id_;
  std::map<std::string, std::string> texts_;
};

// The first template of a document's library entry, as elements see it.
struct TestTagTemplate {
  std::shared_ptr<MetaPropertySpec> spec;  // may be empty
  std::string tag_label_type;
};
