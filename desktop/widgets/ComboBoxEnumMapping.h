#pragma once
// Fills a combo box with (value, text) items and maps its items back to
// their values. The values live beside the box, never in its items. The box
// belongs to its form; the mapping only borrows it.

#include <string>
#include <vector>

#include <QComboBox>
#include <QSignalBlocker>
#include <QString>

#include "editcore/units/Unit.h"

// Whether two mapped values name the same item. Units compare their prefix
// only when they take one.
template <typename E>
bool combo_values_equal(const E& a, const E& b) {
  return a == b;
}
template <>
inline bool combo_values_equal<Unit>(const Unit& a, const Unit& b) {
  if (a.base_unit != b.base_unit) return false;
  return !a.takes_metric_prefix() || a.metric_prefix == b.metric_prefix;
}

template <typename E>
class ComboBoxEnumMapping {
 public:
  struct Entry {
    E value;
    std::string text;  // UTF-8
  };

  explicit ComboBoxEnumMapping(QComboBox* combo = nullptr) : combo_(combo) {}

  // The box the mapping fills; not owned.
  void set_combo(QComboBox* combo) { combo_ = combo; }
  QComboBox* combo() const { return combo_; }

  // Appends an item without any signal of the box.
  void add_item(const E& value, const std::string& text) {
    entries_.push_back({value, text});
    if (!combo_) return;
    QSignalBlocker blocker(combo_);
    combo_->insertItem(combo_->count(), QString::fromStdString(text));
  }

  // Empties the mapping and the box without any signal.
  void clear() {
    entries_.clear();
    if (!combo_) return;
    QSignalBlocker blocker(combo_);
    combo_->clear();
  }

  // Makes the first item of value current without a signal; a value that
  // is not listed leaves the current item.
  void set_current_value(const E& value) {
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (!combo_values_equal(entries_[i].value, value)) continue;
      if (combo_) {
        QSignalBlocker blocker(combo_);
        combo_->setCurrentIndex(static_cast<int>(i));
      }
      return;
    }
  }

  // Whether index names an entry.
  bool has_index(int index) const { return index >= 0 && index < static_cast<int>(entries_.size()); }
  // The value of the entry at index; index must name one.
  E value_at(int index) const { return entries_.at(static_cast<size_t>(index)).value; }
  // The entries in item order.
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  QComboBox* combo_;
};
