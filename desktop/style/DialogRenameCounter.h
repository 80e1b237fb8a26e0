#pragma once
// Moves a counter, or its whole group, to another group: a tag of the
// image's template, an existing named group, or a newly typed name. The
// dialog makes the change itself on OK, as one undo step. Modal, GUI thread
// only.

#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "editcore/elements/counter/CounterTag.h"

class EditCore;
class GCounter;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;

class DialogRenameCounter : public QDialog {
  Q_OBJECT

 public:
  DialogRenameCounter(std::shared_ptr<GCounter> counter, QWidget* parent);
  ~DialogRenameCounter() override;

  // One entry of the group box: the group it names and the text it shows.
  struct Entry {
    CounterTag tag;
    std::string display;  // UTF-8
  };
  // The entries in item order, "custom" last.
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  // Shows the chosen entry's text; only named groups and "custom" take a typed name.
  void on_tag_selected();
  // OK needs a name unless a template tag is chosen.
  void update_enabled_state();
  void on_accepted();

  EditCore* editcore_ = nullptr;  // the counter's; null for a counter of none
  std::shared_ptr<GCounter> counter_;
  CounterTag current_;
  std::vector<CounterTag> tags_;
  std::vector<Entry> entries_;
  QComboBox* existing_ = nullptr;
  QLineEdit* name_ = nullptr;
  QCheckBox* rename_all_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};
