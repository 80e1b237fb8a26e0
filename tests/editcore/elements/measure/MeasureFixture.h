/*
 * Gives every test a fresh core wired to objects that record what the core asks for, so that
 * expectations can be read from plain vectors afterwards. SetUp connects the control, the fonts
 * and the graphics before any element is added; tests then add elements through the helpers and
 * keep the same shared pointer that they handed to the document. The label move mode is static
 * state that outlasts a test, so it is reset on both sides of each one.
 */
#pragma once
// An EditCore with the measure registered, FreeSans measured through
// FreeType for the labels, recording graphics and user interface, and
// helpers to add measures and references.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/graphics/text/GLFontManager.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/PerspectiveReference.h"
#include "editcore/support/TestReference.h"
#include "editcore/support/TestUIControl.h"
#include "editcore/support/TouchGraphics.h"
#include "editcore/units/Dimension.h"

// The editor's first font, read once per process.
inline std::shared_ptr<GLFontManager> free_sans_fonts() {
  // The static is initialised on the first call only; later calls build a new manager around the
  // same shared bytes.
  static const SharedFontBytes bytes = [] {
    std::ifstream in("/usr/share/fonts/truetype/freefont/FreeSans.ttf", std::ios::binary);
    return std::make_shared<const FontBytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  auto fonts = std::make_shared<GLFontManager>(nullptr);
  fonts->add_shared_font(bytes, {});
  return fonts;
}

// The test control, also recording value entries and magnifiers.
class MeasureUIControl : public TestUIControl {
 public:
  struct ValueEntry {
    int32_t element_id;
    int32_t dimension_index;
    uint32_t options;
  };
  void open_value_entry(int32_t element_id, int32_t dimension_index, int32_t, uint32_t options) override {
    value_entries.push_back({element_id, dimension_index, options});
  }
  int32_t open_magnifier_for_element(const std::shared_ptr<GElement>&, int32_t index, const GPoint&) override {
    opened_magnifiers.push_back(index);
    // The fixed id lets a test recognise this magnifier again when it is moved or closed.
    return 7;
  }
  void move_magnifier(int32_t id, const GPoint& image_position, const GPoint&) override {
    magnifier_moves.push_back({id, image_position});
  }
  void close_magnifier(int32_t id, int32_t) override { closed_magnifiers.push_back(id); }
  void new_element_started(const std::shared_ptr<GElement>& element) override { started.push_back(element); }

  std::vector<ValueEntry> value_entries;
  std::vector<int32_t> opened_magnifiers;
  std::vector<std::pair<int32_t, GPoint>> magnifier_moves;
  std::vector<int32_t> closed_magnifiers;
  // These are strong pointers: an element recorded here stays alive until the control goes or the
  // vector is cleared, even after the document has dropped it.
  std::vector<std::shared_ptr<GElement>> started;
};

class MeasureFixture : public testing::Test {
 public:
  // May be called again inside a test to start over with a new core. The control stays the same
  // object, so its records carry over.
  void SetUp() override {
    GMeasure::register_class();
    GMeasure::set_label_move_mode(false);
    core = std::make_shared<EditCore>();
    core->set_ui_control(&ui);
    core->set_font_manager(fonts);
    core->set_graphics(graphics);
  }
  void TearDown() override { GMeasure::set_label_move_mode(false); }

  // A measure from a to b, added to the document.
  std::shared_ptr<GMeasure> add_measure(GPoint a, GPoint b, const std::string& preset = "") {
    auto m = std::make_shared<GMeasure>(preset);
    m->set_end_points(a.x, a.y, b.x, b.y);
    core->add_element(m);
    return m;
  }
  template <class R>
  std::shared_ptr<R> add() {
    auto r = std::make_shared<R>();
    core->add_element(r);
    return r;
  }
  // The number of undo steps recorded.
  int steps() {
    // The first snapshot is the state before any step, so 3 snapshots mean 2 steps, and an empty
    // history counts as 0 instead of -1.
    const int32_t n = core->get_undo_history().snapshot_count();
    return n > 0 ? n - 1 : 0;
  }
  // Dimension 0 holds the measure's length.
  static DimensionValue value_of(const GMeasure& m) { return m.get_dimension(0)->get_value(); }

  MeasureUIControl ui;  // outlives the core
  std::shared_ptr<GLFontManager> fonts = free_sans_fonts();
  std::shared_ptr<TouchGraphics> graphics = std::make_shared<TouchGraphics>();
  std::shared_ptr<EditCore> core;
};
