#include "library/templates/TemplateStore.h"

#include <algorithm>

#include "editcore/document/EntityTemplate.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/templates/JsonListEntries.h"
#include "library/templates/VNError_TemplateStore_ParseError.h"

namespace {

const char* const kSection = "templates";

}  // namespace

TemplateStore* TemplateStore::get() {
  static TemplateStore store;
  return &store;
}

VNResult<void> TemplateStore::load() {
  return load_section(ConfigFileRegistry::get_instance().read_section(kSection));
}

VNResult<void> TemplateStore::load_section(const nlohmann::json& section) {
  std::vector<nlohmann::json> unread;
  std::shared_ptr<VNError_TemplateStore_ParseError> failed;
  std::vector<std::shared_ptr<EntityTemplate>> read;
  if (section.is_object() && section.contains("items")) {
    for (const nlohmann::json* item : json_list_entries(section.at("items"))) {
      VNResult<std::shared_ptr<EntityTemplate>> made = EntityTemplate::from_json(*item);
      if (made.get_error()) {
        if (!failed) failed = std::make_shared<VNError_TemplateStore_ParseError>();
        failed->causes.push_back(made.get_error());
        unread.push_back(*item);
      } else if (made.ok() && *made) {
        read.push_back(*made);
      }
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& tmpl : read) {
      remove_template_locked(tmpl->get_id());
      templates_.push_back(std::move(tmpl));
    }
    unreadable_ = std::move(unread);
  }
  if (failed) return VNErrorPtr(failed);
  return VNResult<void>();
}

VNResult<void> TemplateStore::save() {
  nlohmann::json items = nlohmann::json::array();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& tmpl : templates_) items.push_back(tmpl->to_json());
    for (const auto& raw : unreadable_) items.push_back(raw);
  }
  return ConfigFileRegistry::get_instance().write_section(kSection, nlohmann::json{{"items", std::move(items)}});
}

std::vector<std::shared_ptr<EntityTemplate>> TemplateStore::get_templates() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return templates_;
}

std::vector<std::shared_ptr<const EntityTemplate>> TemplateStore::get_templates_const() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::vector<std::shared_ptr<const EntityTemplate>>(templates_.begin(), templates_.end());
}

void TemplateStore::add_template(const std::shared_ptr<EntityTemplate>& tmpl) {
  if (!tmpl) return;
  std::lock_guard<std::mutex> lock(mutex_);
  remove_template_locked(tmpl->get_id());
  templates_.push_back(tmpl);
}

void TemplateStore::remove_template(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  remove_template_locked(id);
}

void TemplateStore::remove_template_locked(const std::string& id) {
  templates_.erase(std::remove_if(templates_.begin(), templates_.end(),
                                  [&](const std::shared_ptr<EntityTemplate>& t) { return t->get_id() == id; }),
                   templates_.end());
}

void TemplateStore::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  templates_.clear();
}

std::vector<nlohmann::json> TemplateStore::get_unreadable_items() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unreadable_;
}
