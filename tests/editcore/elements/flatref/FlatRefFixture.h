#pragma once
// A document with a recording user-interface control, graphics where one
// image unit is one display millimetre, and helpers for flat references.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/support/TestUIControl.h"
#include "editcore/support/TouchGraphics.h"
#include "editcore/units/Dimension.h"

// Records the value entries and magnifiers asked for as well.
class FlatRefUI : public TestUIControl {
 public:
  struct Entry {
    int32_t id, index, reserved;
    uint32_t options;
  };
  void open_value_entry(int32_t id, int32_t index, int32_t reserved, uint32_t options) override {
    entries.push_back({id, index, reserved, options});
  }
  int32_t open_magnifier_for_element(const std::shared_ptr<GElement>&, int32_t index, const GPoint&) override {
    opened.push_back(index);
    return 7;
  }
  void close_magnifier(int32_t id, int32_t) override { closed.push_back(id); }
  std::vector<Entry> entries;
  std::vector<int32_t> opened, closed;
};

// Touch graphics that also record the line segments drawn.
class LineGraphics : public TouchGraphics {
 public:
  LineGraphics() : TouchGraphics(1.0) {}
  void drawLineSegments(const std::vector<GPoint>& points, uint32_t argb) override {
    lines.push_back({points, argb});
  }
  struct Lines {
    std::vector<GPoint> points;
    uint32_t argb;
  };
  std::vector<Lines> lines;
};

inline DimensionValue length_mm(double mm) {
  DimensionValue v;
  v.unit_class = UnitClass::Length;
  v.value = mm;
  v.undefined = false;
  return v;
}

class FlatRefFixture : public testing::Test {
 public:
  void SetUp() override {
    register_test_element_classes();  // undo reads the test elements back
    core = std::make_shared<EditCore>();
    core->set_ui_control(&ui);
    core->set_graphics(graphics);
  }
  // A reference from a to b with an entered length (mm; none when not above 0), added.
  std::shared_ptr<GFlatRef> add_flatref(const GPoint& a, const GPoint& b, double length) {
    auto r = std::make_shared<GFlatRef>();
    core->add_element(r);
    r->set_point(0, a);
    r->set_point(1, b);
    if (length > 0) r->get_main_label()->get_dimension(0)->set_value(length_mm(length));
    return r;
  }
  int steps() {
    const int32_t n = core->get_undo_history().snapshot_count();
    return n > 0 ? n - 1 : 0;
  }

  ScopedTestPreferences prefs;
  FlatRefUI ui;  // outlives the core
  std::shared_ptr<LineGraphics> graphics = std::make_shared<LineGraphics>();
  std::shared_ptr<EditCore> core;
};
