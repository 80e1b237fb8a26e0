#pragma once
// The choice of a template for one folder or image, as its settings dialog
// offers it: the entity's own template merged with the store's templates,
// the selected line, whether the selection is a local template that may be
// copied into the store, and the choice applied to the entity. Nothing
// reaches the entity before apply_to_entity. GUI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/VNResult.h"

class DataEntity;
class EntityTemplate;
class VNLock;

class EntityTemplateSelection {
 public:
  // One offered template.
  struct Entry {
    std::shared_ptr<EntityTemplate> entity_template;  // the entity's own object or the store's (shared)
    std::string name;                                 // the display text
    bool from_store = false;                          // stands for a template of the store
  };
  enum class ItemKind : int32_t { Template = 0, NoTemplate = 1 };
  // One line of the choice box; line i > 0 stands for entry i - 1.
  struct Item {
    std::string text;
    ItemKind kind = ItemKind::NoTemplate;
  };

  // Fills the lists from entity and the store; the entity's own template is selected.
  void init(const std::shared_ptr<DataEntity>& entity);
  // The user picked line index (a valid line).
  void set_selected_index(int32_t index);
  // Whether the selection is a local template the store lacks.
  bool can_copy_local_template() const { return can_copy; }
  // Whether a template besides the none line is offered.
  bool has_templates() const { return !entries.empty(); }
  // Puts the selected local template into the store, saves the store and
  // fills the lists again; the save's result.
  VNResult<void> copy_local_template_to_store();
  // Sets the chosen template on the entity in memory (a clone) or removes its
  // template; true when the entity's template was set or removed. A store
  // template chosen for a folder is carried into its content under the locks
  // the caller holds (held); that result is kept in propagation_result.
  bool apply_to_entity(const std::vector<std::weak_ptr<VNLock>>& held = {});

  std::shared_ptr<DataEntity> entity;   // whose template is chosen
  std::vector<Item> items;              // the none line, then one per entry
  std::vector<Entry> entries;           // in name order
  int32_t selected_index = 0;           // into items
  bool can_copy = false;                // see can_copy_local_template
  VNResult<void> propagation_result;    // of the last apply_to_entity

 private:
  static std::vector<Entry> build_entries(const std::vector<std::shared_ptr<EntityTemplate>>& own);
};
