#pragma once
// The data-scheme choice of a settings dialog for one library entity: a
// combo box of the entity's own template merged with the store's, and an
// optional button that copies a local template into the preferences. The
// entity changes only in apply_selection. GUI thread only.

#include <memory>
#include <vector>

#include "base/core/VNResult.h"
#include "library/templates/EntityTemplateSelection.h"

class DataEntity;
class QComboBox;
class QPushButton;
class VNLock;

class Mixin_EntityTemplateSelection {
 public:
  // Binds combo and button (the button may be null) to entity and shows its choice.
  void init(QComboBox* combo, QPushButton* button, std::shared_ptr<DataEntity> entity);
  // Gives the entity the chosen template, carrying a store template into a
  // folder's content under the locks the dialog holds (held); whether the
  // entity's template was set or removed.
  bool apply_selection(const std::vector<std::weak_ptr<VNLock>>& held = {});
  // Refills the list and the button from the choice.
  void update_widgets();
  // What carrying the last applied template into the folder's content gave.
  const VNResult<void>& get_propagation_result() const { return selection_.propagation_result; }
  // The choice, for the tests.
  const EntityTemplateSelection& get_selection() const { return selection_; }

 private:
  void on_index_changed(int index);
  void on_copy_clicked();
  void update_button();

  QComboBox* combo_ = nullptr;
  QPushButton* button_ = nullptr;
  EntityTemplateSelection selection_;
};
