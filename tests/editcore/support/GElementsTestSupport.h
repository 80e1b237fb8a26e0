#pragma once
// What the tests of the element classes share: a user-interface control
// that records value entries, magnifiers and implicit-reference notices,
// and a font manager that measures with FreeSans and records what it draws.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/support/FakeFontManager.h"
#include "editcore/support/TestUIControl.h"

class RecordingUIControl : public TestUIControl {
 public:
  struct ValueEntry {
    int32_t element_id;
    int32_t dimension;
    uint32_t options;
  };
  void open_value_entry(int32_t element_id, int32_t dimension_index, int32_t, uint32_t options) override {
    value_entries.push_back({element_id, dimension_index, options});
  }
  int32_t open_magnifier_for_element(const std::shared_ptr<GElement>&, int32_t index, const GPoint&) override {
    magnifiers_opened.push_back(index);
    return 7;
  }
  // Answers 9, so that a test tells it from an element magnifier's 7.
  int32_t open_magnifier_for_interaction(Interaction* interaction, int32_t index, const GPoint&) override {
    interaction_magnifiers.emplace_back(interaction, index);
    return 9;
  }
  void move_magnifier(int32_t id, const GPoint& image_position, const GPoint&) override {
    magnifier_moves.emplace_back(id, image_position);
  }
  void close_magnifier(int32_t id, int32_t delay_ms) override { magnifiers_closed.emplace_back(id, delay_ms); }
  void implicit_reference_changed(ImplicitReferenceAction action) override { implicit_changes.push_back(action); }
  void label_activated(const std::shared_ptr<GElement>& element, int32_t index) override {
    activated_labels.emplace_back(element, index);
  }
  void new_element_started(const std::shared_ptr<GElement>& element) override { started.push_back(element); }
  void open_text_entry(int32_t element_id) override { text_entries.push_back(element_id); }
  // Records the name and answers play_answer.
  bool play_audio(const std::string& filename) override {
    played.push_back(filename);
    return play_answer;
  }
  void stop_audio(const std::string& filename) override { stopped.push_back(filename); }
  void selection_changed() override { ++selection_changes; }

  std::vector<ValueEntry> value_entries;
  std::vector<int32_t> magnifiers_opened;
  std::vector<std::pair<int32_t, int32_t>> magnifiers_closed;
  std::vector<int32_t> implicit_changes;
  std::vector<std::pair<Interaction*, int32_t>> interaction_magnifiers;
  std::vector<std::pair<int32_t, GPoint>> magnifier_moves;
  std::vector<std::pair<std::shared_ptr<GElement>, int32_t>> activated_labels;
  std::vector<std::shared_ptr<GElement>> started;
  std::vector<int32_t> text_entries;
  std::vector<std::string> played;
  std::vector<std::string> stopped;
  bool play_answer = true;
  int selection_changes = 0;
};

// Text widths from FreeSans (the editor's first font); drawn texts are
// recorded, not rasterised.
class FreeSansFonts : public FakeFontManager {
 public:
  FreeSansFonts();
  // False when the font package is missing.
  bool loaded() const { return loaded_; }
  BoundingBox getBoundingBox(EditCoreGraphics* graphics, const char* text, const TextStyle& style,
                             double* advance) override;

 private:
  GLFontManager real_{nullptr};
  bool loaded_ = false;
};
