// The measure's setters close their undo steps with the measure's mutex
// free: closing a step snapshots the document under the editing core's lock,
// which takes every element's mutex after it. A probe element in the document
// asks another thread to take the measure's mutex while the snapshot is taken;
// it gets it only when the setter does not hold it.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/TestReference.h"
#include "editcore/support/TestUIControl.h"
#include "editcore/units/Dimension.h"
#include "support/TestTime.h"

namespace gmeasure_lock_order_test {

// Written into every snapshot; while armed, each write checks that another
// thread can take the target's mutex.
class LockProbe : public GElement {
 public:
  int get_category() const override { return 0; }
  void collect_interactions(std::vector<InteractionEntry>&) override {}
  void draw(EditCoreGraphics&, uint64_t) override {}
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override {
    if (target) {
      ++writes;
      std::shared_ptr<GMeasure> m = target;
      pending.push_back(std::async(std::launch::async, [m] { (void)m->is_label_hidden(); }));
      if (pending.back().wait_for(scaled(std::chrono::seconds(2))) != std::future_status::ready) ++blocked;
    }
    return GElement::writeJson(version_info, flags);
  }

  std::shared_ptr<GMeasure> target;
  mutable int writes = 0;
  mutable int blocked = 0;
  // Finished only after the setter returned: a blocked reader waits for the mutex.
  mutable std::vector<std::future<void>> pending;
};

// Measures the distance of two points, in millimetres.
class LengthReference : public TestReference {
 public:
  DimensionValue measure_length(const GPoint& a, const GPoint& b) const override {
    DimensionValue v;
    v.unit_class = UnitClass::Length;
    v.value = std::hypot(b.x - a.x, b.y - a.y);
    v.undefined = false;
    return v;
  }
};

TEST(GMeasureLockOrder, SettersCloseTheirStepsWithTheMutexFree) {
  TestUIControl ui;
  auto core = std::make_shared<EditCore>();
  core->set_ui_control(&ui);
  auto probe = std::make_shared<LockProbe>();
  core->add_element(probe);
  auto reference = std::make_shared<LengthReference>();
  core->add_element(reference);

  // A measure attached to the reference whose label shows a typed text:
  // measuring again ends the text mode as an undo step of its own.
  const auto attached = [&] {
    auto m = std::make_shared<GMeasure>();
    m->set_end_points(0, 0, 100, 0);
    core->add_element(m);
    m->set_reference_id(reference->get_id());
    return m;
  };
  const auto attached_in_text_mode = [&] {
    auto m = attached();
    m->get_label_dimension(0)->set_text_mode(true);
    return m;
  };
  const auto plain = [&] {
    auto m = std::make_shared<GMeasure>();
    m->set_end_points(0, 0, 100, 0);
    core->add_element(m);
    return m;
  };
  struct Case {
    const char* name;
    std::function<std::shared_ptr<GMeasure>()> make;
    std::function<void(GMeasure&)> change;
  } cases[] = {
      {"label hidden", plain, [](GMeasure& m) { m.set_label_hidden(true); }},
      {"dimension", plain,
       [](GMeasure& m) {
         // A value that changes the label's text, so that the step is recorded.
         auto d = std::make_shared<Dimension>(UnitClass::Length, DimensionFormat());
         DimensionValue v;
         v.unit_class = UnitClass::Length;
         v.value = 25;
         v.undefined = false;
         d->set_value(v);
         m.set_dimension(0, d);
       }},
      {"point, new length", attached, [](GMeasure& m) { m.setPoint(1, false, 50, 20); }},
      {"point, end of the text mode", attached_in_text_mode, [](GMeasure& m) { m.setPoint(1, false, 50, 20); }},
      {"transform", attached_in_text_mode,
       [](GMeasure& m) {
         AffineTransform t;  // a shift
         t.tx = 5;
         m.apply_transform(t);
       }},
      {"reference changed", attached_in_text_mode, [&](GMeasure& m) { m.on_reference_changed(reference->get_id()); }},
  };
  for (const auto& c : cases) {
    const std::shared_ptr<GMeasure> m = c.make();
    probe->writes = probe->blocked = 0;
    probe->target = m;
    c.change(*m);
    probe->target.reset();
    probe->pending.clear();
    EXPECT_GT(probe->writes, 0) << c.name << ": no undo step closed";
    EXPECT_EQ(probe->blocked, 0) << c.name;
  }
}

}  // namespace gmeasure_lock_order_test
