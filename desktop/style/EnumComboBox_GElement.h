#pragma once
// An enumeration combo bound to one value of an element: a selection writes
// the value into the element, binding shows the element's value.

#include <memory>

#include <QSignalBlocker>

#include "desktop/style/EnumComboBox.h"

template <typename E, typename G>
class EnumComboBox_GElement : public EnumComboBox<E> {
 public:
  using EnumComboBox<E>::EnumComboBox;

  // Binds element (empty: disables the combo). Its value selects the first
  // item that has it, without writing it back; a value no item has leaves
  // the selection and the enabled state as they were.
  void set_element(const std::shared_ptr<G>& element) {
    element_ = element;
    if (!element_) {
      this->setEnabled(false);
      return;
    }
    const int index = this->index_of(get_value_from_element());
    if (index < 0) return;
    const QSignalBlocker block(this);
    this->setCurrentIndex(index);
    this->setEnabled(true);
  }

  void on_value_selected(E value) override {
    if (element_) set_value_on_element(value);
  }

  // Writes value into the bound element.
  virtual void set_value_on_element(E value) = 0;
  // The bound element's value.
  virtual E get_value_from_element() = 0;

 protected:
  std::shared_ptr<G> element_;
};
