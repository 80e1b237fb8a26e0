#pragma once
// The preferences page of the reference object sizes: the list of named
// rectangles of known width and height, edited in a working copy that apply
// writes back and saves at once. GUI thread only.

#include <vector>

#include <QWidget>

#include "desktop/dialogs/PreferencesPage.h"
#include "editcore/prefs/ReferenceObjectSize.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

class PreferencesPage_ReferenceObjectSizes : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // Copies the group's list and shows it, nothing selected.
  explicit PreferencesPage_ReferenceObjectSizes(QWidget* parent);

  // Replaces the group's list with the working copy and saves the group; the
  // outcome of saving is not shown.
  void apply() override;

  const std::vector<ReferenceObjectSize>& working_copy() const { return sizes_; }
  int current_row() const { return current_row_; }
  QTreeWidget* tree() const { return tree_; }
  QPushButton* add_button() const { return add_; }
  QPushButton* remove_button() const { return remove_; }
  QPushButton* up_button() const { return up_; }
  QPushButton* down_button() const { return down_; }
  QLineEdit* name_edit() const { return name_; }
  QLineEdit* width_edit() const { return width_; }
  QLineEdit* height_edit() const { return height_; }

 private:
  void update_controls();
  void selection_changed();
  void add();
  void remove();
  void move_by(int step);
  void name_edited(const QString& text);
  // Takes the text as the current entry's width (column 1) or height
  // (column 2) when it reads as a complete length.
  void side_edited(int column, const QString& text);

  QTreeWidget* tree_;
  QPushButton* add_;
  QPushButton* remove_;
  QPushButton* up_;
  QPushButton* down_;
  QLineEdit* name_;
  QLineEdit* width_;
  QLineEdit* height_;
  int current_row_ = -1;
  std::vector<ReferenceObjectSize> sizes_;
};
