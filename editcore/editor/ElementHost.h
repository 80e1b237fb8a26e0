#pragma once
// What an element may use of the document that holds it. The editing core
// implements it; elements outside a document have no host.

#include <cstdint>
#include <memory>
#include <string>

class EditCoreUIControl;
class GElement;
class MetaPropertySpec;
class UndoHistory;

class ElementHost {
 public:
  virtual ~ElementHost() = default;

  // Asks for a redraw of the view from the existing render results (flags 1).
  virtual void needsRedraw(int flags) = 0;
  // The user-interface control, or null when the document has none.
  virtual EditCoreUIControl* get_ui_control() = 0;
  // The document's element with that id, or empty.
  virtual std::shared_ptr<GElement> get_element_by_id(int32_t id) = 0;
  // The document's undo history.
  virtual UndoHistory& get_undo_history() = 0;

  // Whether the document's library entry exists and applies templates to element.
  virtual bool templates_apply_to(const GElement& element) = 0;
  // The tag property specification that the entry's first template gives for
  // element; empty without templates or when the template has none.
  virtual std::shared_ptr<MetaPropertySpec> get_tag_property_spec(const std::weak_ptr<GElement>& element) = 0;
  // The label type name the first template gives tag labels; "" without templates.
  virtual std::string get_tag_label_type() = 0;
};
