#pragma once
// Asks which group the counter tool places: one button per existing group
// of the image (a click accepts at once), or a new group by name, symbol,
// colour and start value. The result is a pending counter for the tool,
// bound to the image but not one of its elements. Modal, GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "desktop/widgets/ComboBoxEnumMapping.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/style/ElementColor.h"

class EditCore;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class StyleWidget_Color;

class DialogNewCounter : public QDialog {
  Q_OBJECT

 public:
  DialogNewCounter(EditCore* editcore, QWidget* parent);
  ~DialogNewCounter() override;

  // The pending counter; the caller takes it after exec() returned Accepted.
  std::shared_ptr<GCounter> counter;

  // The existing groups' buttons in the order of their groups.
  const std::vector<QPushButton*>& group_buttons() const { return group_buttons_; }
  // The colour the pending counter receives on OK.
  const ElementColor& pending_color() const { return pending_color_; }

  // OK needs a name that is no existing group's text and a start value that
  // is empty or a whole number; the symbol and colour are for new groups only.
  void update_enabled_state();

 private:
  // Makes the pending counter a new named group from the form and accepts.
  void on_accepted();

  ElementColor pending_color_;
  ComboBoxEnumMapping<GCounter::Shape> symbols_;
  std::vector<std::string> group_texts_;
  std::vector<QPushButton*> group_buttons_;
  QLineEdit* name_ = nullptr;
  QComboBox* symbol_ = nullptr;
  StyleWidget_Color* color_ = nullptr;
  QLineEdit* start_value_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};
