#pragma once
// The user's templates, kept in the section "templates" of "templates.cfg".
// Items that do not read are kept as they are and written back after the
// readable ones, so that a template of a newer version or a damaged one is
// never lost by a save.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/VNResult.h"

class EntityTemplate;

class TemplateStore {
 public:
  // The process's store, made empty on first use.
  static TemplateStore* get();

  // Reads the section "templates" and adds its templates (load_section).
  VNResult<void> load();
  // Adds the templates of a section value: its "items" (an array, an object's
  // values, or one value; null is none). Items without "class" are skipped;
  // items that fail are kept unread and their errors returned as causes of a
  // VNError_TemplateStore_ParseError. The unread items of an earlier load are replaced.
  VNResult<void> load_section(const nlohmann::json& section);
  // Writes every template, then the unread items unchanged, as the section.
  VNResult<void> save();

  // A copy of the list (the objects are shared).
  std::vector<std::shared_ptr<EntityTemplate>> get_templates() const;
  // The same list, read-only.
  std::vector<std::shared_ptr<const EntityTemplate>> get_templates_const() const;
  // Removes every template with tmpl's id and appends tmpl itself.
  void add_template(const std::shared_ptr<EntityTemplate>& tmpl);
  // Removes every template with this id.
  void remove_template(const std::string& id);
  // Empties the list; the unread items stay until the next load.
  void clear();
  // The items the last load could not read, in item order.
  std::vector<nlohmann::json> get_unreadable_items() const;

 private:
  void remove_template_locked(const std::string& id);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<EntityTemplate>> templates_;
  std::vector<nlohmann::json> unreadable_;
};
