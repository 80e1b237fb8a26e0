#pragma once
// The preferences page of the drawing tools: the delay after which a
// freehand drawing ends by itself, the marker line lengths of new dimension
// chains (kept in a working copy of the element prototypes) and the preset
// texts of text notes. GUI thread only.

#include <vector>

#include <QWidget>

#include "desktop/dialogs/PreferencesPage.h"
#include "editcore/document/ElementPrototypes.h"

class GDimString;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;

// The delays of the delay items, in item order, in seconds.
extern const std::vector<float> freehand_end_delay_seconds;

class PreferencesPage_DrawingTools : public QWidget, public PreferencesPage {
  Q_OBJECT

 public:
  // Reads the prototypes into the page's copy and shows the stored values.
  explicit PreferencesPage_DrawingTools(QWidget* parent);
  ~PreferencesPage_DrawingTools() override;

  // Stores the delay and the preset texts and writes their group; writes
  // the page's copy of the prototypes when they were read and hold a chain.
  // Each failed write is shown.
  void apply() override;
  // Shows the stored delay, the preset texts and the marker lengths.
  void load_values();
  // Enables Remove, Up and Down by the current row.
  void update_preset_buttons();
  // Appends an editable placeholder text at the end of the list.
  void add_preset_text();
  // Removes the text of the current row.
  void remove_preset_text();
  // Moves the text of the current row one row up or down; it stays current.
  void move_preset_text_up();
  void move_preset_text_down();

  QComboBox* delay_combo() const { return delay_; }
  QSlider* long_slider() const { return long_slider_; }
  QSlider* short_slider() const { return short_slider_; }
  QLabel* long_label() const { return long_value_; }
  QLabel* short_label() const { return short_value_; }
  QListWidget* preset_list() const { return presets_; }
  QPushButton* add_button() const { return add_; }
  QPushButton* remove_button() const { return remove_; }
  QPushButton* up_button() const { return up_; }
  QPushButton* down_button() const { return down_; }
  // The working copy of the prototypes (shared elements; changes stay local until apply).
  const ElementPrototypes& prototypes() const { return prototypes_; }

 private:
  // The chain prototype of the working copy, or empty.
  std::shared_ptr<GDimString> chain_prototype() const;
  // Stores slider value / 10 as the long or short length and shows it.
  void slider_moved(bool is_long, int value);
  // Moves the current row by step rows and keeps it current.
  void move_preset_text(int step);

  QComboBox* delay_;
  QSlider* long_slider_;
  QSlider* short_slider_;
  QLabel* long_value_;
  QLabel* short_value_;
  QListWidget* presets_;
  QPushButton* add_;
  QPushButton* remove_;
  QPushButton* up_;
  QPushButton* down_;
  ElementPrototypes prototypes_;
  bool prototypes_loaded_ = false;
};
