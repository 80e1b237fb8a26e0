#pragma once
// A fresh EditCore with a recording user-interface control and the test
// element classes registered, and small helpers to build its elements.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TestReference.h"
#include "editcore/support/TestUIControl.h"

class EditCoreFixture : public testing::Test {
 public:
  void SetUp() override {
    register_test_element_classes();
    core = std::make_shared<EditCore>();
    core->set_ui_control(&ui);
  }

  // A test element with one point at (x, 0), added; its id.
  std::shared_ptr<TestElement> add_test(double x = 0) {
    auto e = std::make_shared<TestElement>();
    e->points = {GPoint(x, 0), GPoint(x + 10, 5)};
    core->add_element(e);
    return e;
  }
  std::shared_ptr<TestReference> add_reference() {
    auto r = std::make_shared<TestReference>();
    core->add_element(r);
    return r;
  }
  // The ids in list order.
  std::vector<int32_t> ids() const {
    std::vector<int32_t> out;
    for (const auto& e : core->get_elements()) out.push_back(e->get_id());
    return out;
  }
  // The number of undo steps recorded (snapshots after the first).
  int steps() {
    const int32_t n = core->get_undo_history().snapshot_count();
    return n > 0 ? n - 1 : 0;
  }

  TestUIControl ui;  // outlives the core
  std::shared_ptr<EditCore> core;
};
