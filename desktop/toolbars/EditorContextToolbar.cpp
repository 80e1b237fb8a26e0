#include "desktop/toolbars/EditorContextToolbar.h"

#include "desktop/contexttoolbars/ContextToolbar.h"
#include "desktop/contexttoolbars/ContextToolbar_GMeasure.h"
#include "editcore/element/GElement.h"
#include "editcore/elements/measure/GMeasure.h"

namespace {

// The command set of element's class, tried in a fixed order; null for a
// class without one.
std::shared_ptr<ContextToolbar> command_set_for(QWidget& host, const std::shared_ptr<GElement>& element) {
  if (auto measure = std::dynamic_pointer_cast<GMeasure>(element))
    return std::make_shared<ContextToolbar_GMeasure>(host, measure);
  return nullptr;
}

}  // namespace

EditorContextToolbar::EditorContextToolbar(QWidget* parent) : QToolBar(parent) {}

EditorContextToolbar::~EditorContextToolbar() = default;

void EditorContextToolbar::set_element(const std::shared_ptr<GElement>& element) {
  const int32_t id = element ? element->get_id() : -1;
  // Ids are unique only within one image: an element of another editor
  // with the same id is another element all the same.
  if (id != element_id_ || shown_element_.lock() != element) {
    clear();
    command_set_.reset();
    element_id_ = id;
    shown_element_ = element;
    if (element) command_set_ = command_set_for(*this, element);
  }
  refresh();
}

void EditorContextToolbar::refresh() {
  if (command_set_) command_set_->refresh();
}
