#include "desktop/toolbars/EditorContextToolbar.h"

#include "desktop/contexttoolbars/ContextToolbar.h"
#include "desktop/contexttoolbars/ContextToolbar_GArea.h"
#include "desktop/contexttoolbars/ContextToolbar_GDimString.h"
#include "desktop/contexttoolbars/ContextToolbar_GMeasure.h"
#include "desktop/contexttoolbars/ContextToolbar_GPerspectiveLine.h"
#include "desktop/contexttoolbars/ContextToolbar_GRectRef.h"
#include "desktop/contexttoolbars/ContextToolbar_GRoundedPolyline.h"
#include "desktop/contexttoolbars/ContextToolbar_GText.h"
#include "editcore/element/GElement.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/elements/textbox/GText.h"

namespace {

// The command set of element's class, tried in a fixed order; null for a
// class without one.
std::shared_ptr<ContextToolbar> command_set_for(QWidget& host, const std::shared_ptr<GElement>& element) {
  if (auto measure = std::dynamic_pointer_cast<GMeasure>(element))
    return std::make_shared<ContextToolbar_GMeasure>(host, measure);
  if (auto text = std::dynamic_pointer_cast<GText>(element)) return std::make_shared<ContextToolbar_GText>(host, text);
  if (auto area = std::dynamic_pointer_cast<GArea>(element)) return std::make_shared<ContextToolbar_GArea>(host, area);
  if (auto line = std::dynamic_pointer_cast<GPerspectiveLine>(element))
    return std::make_shared<ContextToolbar_GPerspectiveLine>(host, line);
  if (auto reference = std::dynamic_pointer_cast<GRectRef>(element))
    return std::make_shared<ContextToolbar_GRectRef>(host, reference);
  if (auto polyline = std::dynamic_pointer_cast<GRoundedPolyline>(element))
    return std::make_shared<ContextToolbar_GRoundedPolyline>(host, polyline);
  if (auto chain = std::dynamic_pointer_cast<GDimString>(element))
    return std::make_shared<ContextToolbar_GDimString>(host, chain);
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
