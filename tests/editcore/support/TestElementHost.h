#pragma once
// A document for elements under test: a real undo history over the JSON of
// its elements, an optional user-interface control, and the tag questions
// answered by an optional first template, an optional font manager and the
// label display modes.

#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "editcore/element/ElementHost.h"
#include "editcore/undo/UndoHistory.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/FontManager.h"
#include "editcore/support/TestTagSpec.h"
#include "editcore/support/TestUIControl.h"

class TestElementHost : public ElementHost {
 public:
  TestElementHost();
  ~TestElementHost() override;

  // Adds the element to the document; an element with id 0 gets the next free id.
  void add(const std::shared_ptr<GElement>& element);
  // The elements in document order (undo replaces them by fresh copies).
  const std::vector<std::shared_ptr<GElement>>& elements() const { return elements_; }
  // The document state the history snapshots: {"elements": [...]} with all flag bits.
  nlohmann::json state() const;

  // Number of undo steps the history holds (snapshots after the first).
  int steps() const { return history_.snapshot_count() > 0 ? history_.snapshot_count() - 1 : 0; }
  // Undoes one step; false when there is none.
  bool undo();

  // ElementHost
  void needsRedraw(int flags) override { redraw_requests.push_back(flags); }
  EditCoreUIControl* get_ui_control() override { return control.get(); }
  std::shared_ptr<GElement> get_element_by_id(int32_t id) override;
  UndoHistory& get_undo_history() override { return history_; }
  bool templates_apply_to(const GElement& element) override;
  std::shared_ptr<MetaPropertySpec> get_tag_property_spec(const std::weak_ptr<GElement>& element) override;
  std::string get_tag_label_type() override;
  std::shared_ptr<FontManager> get_font_manager() override { return font_manager; }
  bool shows_primary_unit_label(uint64_t draw_flags, bool active) override;
  bool shows_alternative_unit_label(uint64_t draw_flags, bool active) override;

  std::unique_ptr<TestUIControl> control;  // none unless a test sets one
  std::optional<TestTagTemplate> first_template;  // none: no templates
  bool has_entity = true;       // whether the document has a library entry
  bool applies_templates = true;  // whether the entry applies templates to elements
  std::vector<int> redraw_requests;
  std::vector<std::weak_ptr<GElement>> spec_requests;
  std::shared_ptr<FontManager> font_manager;  // none unless a test sets one
  // Label display modes for active and inactive elements: 1 glyphs, 2 glyphs and contrast.
  int active_display_mode = 1;
  int inactive_display_mode = 1;

 private:
  void restore(const nlohmann::json& state);

  UndoHistory history_;
  std::vector<std::shared_ptr<GElement>> elements_;
};
