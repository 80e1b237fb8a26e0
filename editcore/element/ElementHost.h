#pragma once
// What an element may use of the document that holds it. The editing core
// implements it; elements outside a document have no host.

#include <cstdint>
#include <memory>
#include <string>

class EditCoreUIControl;
class FontManager;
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
  // The tag property description that the entry's first template gives for
  // element; empty without templates or when the template has none.
  virtual std::shared_ptr<MetaPropertySpec> get_tag_property_spec(const std::weak_ptr<GElement>& element) = 0;
  // The label type name the first template gives tag labels; "" without templates.
  virtual std::string get_tag_label_type() = 0;

  // The document's font manager; empty before the graphics exist.
  virtual std::shared_ptr<FontManager> get_font_manager() = 0;
  // Whether text labels draw their glyphs in a pass with these draw flags, for
  // an active element or not: always without flag bit 2, else by the display
  // mode for active or inactive elements (1 or 2).
  virtual bool shows_primary_unit_label(uint64_t draw_flags, bool active) = 0;
  // Whether text labels draw their contrast outline: always without flag bit
  // 2, else when that display mode is 2.
  virtual bool shows_alternative_unit_label(uint64_t draw_flags, bool active) = 0;
};
