#pragma once
// The row with which the user types the value of one Dimension of one
// element's dimension label: a caption, the field "lineEdit_inputText", the
// unit box and the attach button. Every keystroke is read; complete readings
// go into the Dimension at once, other texts become the label's free text.
// commit() applies the entry for good and may refuse (the dialog stays open).
//
// A reference's own length (the flags' lone-zero byte 0) takes values only:
// a reading of 0 or one that converts to no finite number is refused like
// unreadable text, and no text ever becomes the label's free text.
// GUI thread only; the owner wraps the run in one undo step.
//
// An unreadable text turns the field red; the unit box is made of
// UnitSelectionEntry items. DimensionValueWidget adds prefix and suffix;
// DimensionFormatWidget has the format template, unit, unit display, decimals
// and fractions, showing only the rows that fit the class and template.
// ValueEntryDialog holds them in its Value and Unit tabs (one undo step per
// run, a reference's own length never 0).

#include <cstdint>
#include <memory>
#include <vector>

#include <QWidget>

#include "desktop/valueentry/UnitSelectionEntry.h"
#include "editcore/units/DimensionInputOptions.h"

class Dimension;
class DisplayedValue;
class DimensionInputParser;
class EditCore;
class GElement;
class Label_Dimension;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ValueEntryWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ValueEntryWidget(QWidget* parent = nullptr);
  ~ValueEntryWidget() override;

  // Binds to dimension dimension_index of label label_index of element
  // element_id. flags: bits 8-15 start attached, 16-23 the lone-zero option
  // (0 also: a reference's own length), 24-31 the sign option; the unit class
  // is the Dimension's. Names that bind nothing leave the widget empty.
  void set_dimension(const std::shared_ptr<EditCore>& core, int32_t element_id, int label_index,
                     int dimension_index, uint32_t flags);
  // Shows the Dimension anew (after another control changed its format).
  void refresh();
  // Applies the entry for good; false: the dialog must stay open.
  bool commit();

  QLineEdit* line_edit() const { return line_edit_; }
  QComboBox* unit_box() const { return unit_box_; }
  QPushButton* attach_button() const { return attach_button_; }
  // The entries of the unit box, index for index.
  const std::vector<UnitSelectionEntry>& entries() const { return entries_; }
  // The index of the current entry, -1 before binding.
  int current_entry() const { return current_entry_; }
  // Whether the widget was set up attached (commit then applies nothing).
  bool is_attached() const { return attached_; }

 signals:
  // A reading was applied to the Dimension.
  void dimensionChanged();

 private:
  void update_from_dimension();
  void select_unit_entry_kind(int32_t kind);
  void select_unit_entry(const Unit& unit);
  void select_index(int index);
  void update_entry_states();
  void feed(const QString& text);
  void on_text_edited(const QString& text);
  void on_unit_selected(int index);
  void on_attach_clicked(bool checked);
  // The reading the validator holds, with the unit it would be applied in;
  // false when it cannot be applied (no unit, or refused).
  bool build_reading(const Unit& named, DisplayedValue& out) const;
  // The validator's state, a refused complete reading counted as rejected.
  int reading_state() const;
  bool apply_reading(const Unit& named);
  void set_free_text(const QString& text);
  void set_text_red(bool red);
  bool entry_is(int index, int32_t kind) const;

  QLabel* caption_;
  QLineEdit* line_edit_;
  QComboBox* unit_box_;
  QPushButton* attach_button_;

  std::shared_ptr<EditCore> core_;
  std::shared_ptr<GElement> element_;
  std::shared_ptr<Label_Dimension> label_;
  std::shared_ptr<Dimension> dimension_;
  int label_index_ = 0;
  int dimension_index_ = 0;
  uint8_t unit_class_ = 0;
  DimensionInputOptions options_;
  bool value_required_ = false;
  std::unique_ptr<DimensionInputParser> validator_;
  bool fed_ = false;  // the validator has seen input since its last reset
  bool attached_ = false;
  bool has_remembered_reference_ = false;
  int32_t remembered_reference_ = 0;
  std::vector<UnitSelectionEntry> entries_;
  int current_entry_ = -1;
};
