#pragma once
// The data-scheme choice of a settings dialog for one library entity. In
// this form it only shows the entity's current choice, as the one item of a
// disabled list, hides the copy button and never changes the entity, so
// the entity keeps its template. GUI thread only.

#include <memory>

class DataEntity;
class QComboBox;
class QPushButton;

class Mixin_EntityTemplateSelection {
 public:
  // Binds combo and button (either may be null) to entity and shows its choice.
  void init(QComboBox* combo, QPushButton* button, std::shared_ptr<DataEntity> entity);
  // Gives the entity the chosen template; whether it changed. Changes nothing here.
  bool apply_selection();
  // Fills the list and the button from the entity's choice.
  void update_widgets();

 private:
  QComboBox* combo_ = nullptr;
  QPushButton* button_ = nullptr;
  std::shared_ptr<DataEntity> entity_;
};
