#pragma once
// The dock page that shows the active element's style page. The pages come
// later; it remembers what it was last given.

#include <memory>

#include <QWidget>

class EditCore;
class GElement;

class StyleDock : public QWidget {
 public:
  explicit StyleDock(QWidget* parent);

  // Shows element of core (empty: nothing).
  void set_element(EditCore* core, std::shared_ptr<GElement> element) {
    core_ = core;
    element_ = std::move(element);
  }

  EditCore* get_core() const { return core_; }
  const std::shared_ptr<GElement>& get_element() const { return element_; }

 private:
  EditCore* core_ = nullptr;
  std::shared_ptr<GElement> element_;
};
