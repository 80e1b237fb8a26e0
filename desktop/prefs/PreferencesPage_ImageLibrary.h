#pragma once
// The preferences page of the image library: where the library lives on
// disk (changed at once), how long deleted images stay in the trash, and
// purging them now. It keeps no data of its own. GUI thread only.

#include <cstdint>
#include <vector>

#include <QWidget>

#include "desktop/dialogs/PreferencesPage.h"

class ElidedLabel;
class QComboBox;
class QPushButton;

// The minutes each item of the deletion-delay list stands for, item i for entry i.
extern const std::vector<int32_t> purge_interval_minutes;

class PreferencesPage_ImageLibrary : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // Shows the root and selects the item nearest the stored delay (which it
  // then holds in memory).
  explicit PreferencesPage_ImageLibrary(QWidget* parent);

  // Stores the selected delay and saves the preferences.
  void apply() override;
  // The delay of item index goes into the preferences, unsaved.
  void on_purge_interval_changed(int index);
  // Shows the root ("undefined" without one); the "Set" button goes off while the library is in use.
  void update_root_directory_label();

  ElidedLabel* directory_label() const { return directory_; }
  QPushButton* set_button() const { return set_; }
  QComboBox* delay_box() const { return delay_; }
  QPushButton* purge_button() const { return purge_; }

 private:
  void on_set_directory_clicked();
  void on_purge_now_clicked();

  ElidedLabel* directory_;
  QPushButton* set_;
  QComboBox* delay_;
  QPushButton* purge_;
};
