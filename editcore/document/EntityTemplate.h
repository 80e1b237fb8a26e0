#pragma once
// A template attached to a library entry or an annotation. The concrete kinds
// register themselves by their "class" name; from_json picks one by that name.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"

class GElement;
class MetaPropertySpec;
class MetaPropertySpec_Enum;
class TableSpec;

class EntityTemplate {
 public:
  // Makes an empty template of one kind.
  using Factory = std::function<std::shared_ptr<EntityTemplate>()>;

  virtual ~EntityTemplate();

  // The kind's "class" name.
  virtual std::string get_class() const = 0;
  // Whether other is the same template in the same state; the base compares
  // id and name, each kind first requires its own class, then adds its members.
  virtual bool equals(const EntityTemplate& other) const;
  // The kind's translated name, for lists and dialogs.
  virtual std::string get_class_display_name() const = 0;
  // A new shared copy of this template.
  virtual std::shared_ptr<EntityTemplate> clone() const = 0;
  // The template's JSON object, with its "class".
  virtual nlohmann::json to_json() const = 0;
  // Reads the members of an object; the base reads "id" (empty when absent)
  // and "name" ("no name" when absent).
  virtual VNResult<void> read_json(const nlohmann::json& json);
  // The key of the template's tag property (its id followed by ":tag" in the
  // kinds that have one); "" in the base.
  virtual std::string get_tag_label_type() const;
  // What the property key of element holds (its kind, bounds, choices); null in the base.
  virtual std::shared_ptr<MetaPropertySpec> get_property_spec(const std::string& key,
                                                              const std::shared_ptr<GElement>& element) const;
  // The tag properties offered on element, in the order they are shown; new
  // objects on every call. Empty in the base.
  virtual std::vector<std::shared_ptr<MetaPropertySpec>> get_property_specs(
      const std::shared_ptr<GElement>& element) const;
  // The choice list of the template's tag on element: the property description under
  // get_tag_label_type when that is an enumeration; null for an empty key or
  // any other kind.
  virtual std::shared_ptr<MetaPropertySpec_Enum> get_tag_spec(const std::shared_ptr<GElement>& element) const;
  // The value shown and used for an integer property key that element does
  // not hold; 0 in the base.
  virtual int get_default_integer_value(const std::string& key, const std::shared_ptr<GElement>& element) const;

  // The template's table specifications, for editing and lookup.
  virtual std::vector<std::shared_ptr<TableSpec>> get_table_specs() = 0;
  // The same list, read-only, for the exports.
  virtual std::vector<std::shared_ptr<const TableSpec>> get_table_specs_const() const = 0;
  // The table specifications offered for purpose; empty in the base.
  virtual std::vector<std::shared_ptr<const TableSpec>> get_table_specs_for(int purpose) const;

  // The first table specification with this id; null when none has it.
  std::shared_ptr<TableSpec> get_table_spec(const std::string& table_spec_id);
  // The integer the element holds under key, or get_default_integer_value when
  // it holds none (or an enumeration with an empty value).
  int get_integer_property(const std::string& key, const std::shared_ptr<GElement>& element) const;

  // The template's identifier.
  const std::string& get_id() const { return id_; }
  void set_id(std::string id) { id_ = std::move(id); }
  // The template's display name.
  const std::string& get_name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // The template a JSON value describes: none (no error) for a value that is
  // not an object or has no "class"; VNError_Template_ParseError for a class
  // nobody registered or a "class" that is not a string.
  static VNResult<std::shared_ptr<EntityTemplate>> from_json(const nlohmann::json& json);
  // Makes from_json build templates of class_name with factory (replacing an
  // earlier registration of that name). Called at start-up, before any read.
  static void register_class(const std::string& class_name, Factory factory);
  // Forgets the registration of class_name (tests).
  static void unregister_class(const std::string& class_name);

 private:
  std::string id_;
  std::string name_;
};
