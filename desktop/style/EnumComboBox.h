#pragma once
// A combo box over the values of an enumeration: the items and, in item
// order, their values. Selecting an item calls on_value_selected with its
// value; an index outside the values (-1 when cleared) is ignored.

#include <vector>

#include <QComboBox>

template <typename E>
class EnumComboBox : public QComboBox {
 public:
  explicit EnumComboBox(QWidget* parent = nullptr) : QComboBox(parent) {
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
      if (index >= 0 && static_cast<size_t>(index) < values.size()) on_value_selected(values[static_cast<size_t>(index)]);
    });
  }

  // The user (or the program) selected the item of value.
  virtual void on_value_selected(E value) = 0;

  // The index of the first item of value; -1 when none has it.
  int index_of(E value) const {
    for (size_t i = 0; i < values.size(); ++i)
      if (values[i] == value) return static_cast<int>(i);
    return -1;
  }

  std::vector<E> values;  // the items' values, in item order
};
