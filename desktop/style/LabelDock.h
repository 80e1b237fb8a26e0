#pragma once
// The dock page that shows the style page of one label of the active
// element. The pages come later; it remembers what it was last given.

#include <memory>

#include <QWidget>

class EditCore;
class GElement;

class LabelDock : public QWidget {
 public:
  explicit LabelDock(QWidget* parent);

  // Shows label label_index of element of core (empty element, -1: nothing).
  void set_element(EditCore* core, std::shared_ptr<GElement> element, int label_index) {
    core_ = core;
    element_ = std::move(element);
    label_index_ = label_index;
  }

  EditCore* get_core() const { return core_; }
  const std::shared_ptr<GElement>& get_element() const { return element_; }
  int get_label_index() const { return label_index_; }

 private:
  EditCore* core_ = nullptr;
  std::shared_ptr<GElement> element_;
  int label_index_ = -1;
};
