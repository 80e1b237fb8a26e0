#include "editcore/document/EntityTemplate.h"

#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "editcore/document/TableSpec.h"
#include "editcore/document/VNError_Template_ParseError.h"
#include "editcore/element/GElement.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/element/MetaPropertySpec_Enum.h"

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, EntityTemplate::Factory> factories;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

EntityTemplate::~EntityTemplate() = default;

std::string EntityTemplate::get_tag_label_type() const { return std::string(); }

std::shared_ptr<MetaPropertySpec> EntityTemplate::get_property_spec(const std::string& /*key*/,
                                                                    const std::shared_ptr<GElement>& /*element*/) const {
  return nullptr;
}

std::vector<std::shared_ptr<MetaPropertySpec>> EntityTemplate::get_property_specs(
    const std::shared_ptr<GElement>& /*element*/) const {
  return {};
}

std::shared_ptr<MetaPropertySpec_Enum> EntityTemplate::get_tag_spec(const std::shared_ptr<GElement>& element) const {
  const std::string key = get_tag_label_type();
  if (key.empty()) return nullptr;
  return std::dynamic_pointer_cast<MetaPropertySpec_Enum>(get_property_spec(key, element));
}

int EntityTemplate::get_default_integer_value(const std::string& /*key*/,
                                              const std::shared_ptr<GElement>& /*element*/) const {
  return 0;
}

VNResult<void> EntityTemplate::read_json(const nlohmann::json& json) {
  id_.clear();
  name_ = "no name";
  if (!json.is_object()) return VNResult<void>();
  auto id = json.find("id");
  if (id != json.end()) {
    if (!id->is_string()) return VNErrorPtr(std::make_shared<VNError_Template_ParseError>("'id' is not a string"));
    id_ = id->get<std::string>();
  }
  auto name = json.find("name");
  if (name != json.end()) {
    if (!name->is_string())
      return VNErrorPtr(std::make_shared<VNError_Template_ParseError>("'name' is not a string"));
    name_ = name->get<std::string>();
  }
  return VNResult<void>();
}

bool EntityTemplate::equals(const EntityTemplate& other) const { return id_ == other.id_ && name_ == other.name_; }

std::vector<std::shared_ptr<const TableSpec>> EntityTemplate::get_table_specs_for(int /*purpose*/) const {
  return {};
}

std::shared_ptr<TableSpec> EntityTemplate::get_table_spec(const std::string& table_spec_id) {
  for (const std::shared_ptr<TableSpec>& spec : get_table_specs())
    if (spec && spec->get_id() == table_spec_id) return spec;
  return nullptr;
}

int EntityTemplate::get_integer_property(const std::string& key, const std::shared_ptr<GElement>& element) const {
  if (!element) return get_default_integer_value(key, element);
  const MetaProperty property = element->get_property(key);
  if (!property.has_value()) return get_default_integer_value(key, element);
  return property.get_integer_or(0);
}

VNResult<std::shared_ptr<EntityTemplate>> EntityTemplate::from_json(const nlohmann::json& json) {
  using Result = VNResult<std::shared_ptr<EntityTemplate>>;
  if (!json.is_object()) return Result(std::shared_ptr<EntityTemplate>());
  auto cls = json.find("class");
  if (cls == json.end()) return Result(std::shared_ptr<EntityTemplate>());
  if (!cls->is_string())
    return Result(VNErrorPtr(std::make_shared<VNError_Template_ParseError>("template class is not a string")));
  const std::string class_name = cls->get<std::string>();
  Factory factory;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.factories.find(class_name);
    if (it != r.factories.end()) factory = it->second;
  }
  if (!factory)
    return Result(
        VNErrorPtr(std::make_shared<VNError_Template_ParseError>("unknown template class '" + class_name + "'")));
  std::shared_ptr<EntityTemplate> made = factory();
  if (!made) return Result(VNErrorPtr(std::make_shared<VNError_Template_ParseError>("template class '" + class_name + "' made nothing")));
  VNResult<void> read = made->read_json(json);
  if (read.get_error()) return Result(read.get_error());
  return Result(std::move(made));
}

void EntityTemplate::register_class(const std::string& class_name, Factory factory) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.factories[class_name] = std::move(factory);
}

void EntityTemplate::unregister_class(const std::string& class_name) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.factories.erase(class_name);
}
