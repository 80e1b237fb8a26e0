#pragma once
// A real editing core for the value entry's tests: a flat reference, a
// measure attached to it, a free measure and a measurement point, each with
// its real dimension label, under the built-in English texts.

#include <cmath>
#include <memory>
#include <string>

#include <QLineEdit>
#include <QPalette>
#include <gtest/gtest.h>

#include "desktop/support/EnglishTexts.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionInputParser.h"

// The flags words the elements ask with.
constexpr uint32_t kReferenceFlags = 2u;                            // no lone zero: a reference's own length
constexpr uint32_t kMeasureFlags = 2u | (1u << 16);                 // lone zero
constexpr uint32_t kSignedFlags = 2u | (1u << 16) | (1u << 24);     // lone zero and sign

class ValueEntryCore : public ::testing::Test {
 protected:
  void SetUp() override {
    context = std::make_shared<EditCoreContext>(EditCoreContext::Mode_DxfExport);
    core = context->get_editcore();
    reference = std::make_shared<GFlatRef>();
    core->add_element(reference);
    reference->set_point(0, GPoint(10, 10));
    reference->set_point(1, GPoint(200, 10));
    attached = std::make_shared<GMeasure>();
    core->add_element(attached);
    attached->set_point(0, GPoint(10, 50));
    attached->set_point(1, GPoint(100, 50));
    attached->set_reference_id(reference->get_id());
    measure = add_measure();
    point = std::make_shared<GMeasurementPoint>();
    core->add_element(point);
  }
  std::shared_ptr<GMeasure> add_measure() {
    auto m = std::make_shared<GMeasure>();
    core->add_element(m);
    m->set_point(0, GPoint(10, 80));
    m->set_point(1, GPoint(120, 80));
    return m;
  }
  static std::shared_ptr<Label_Dimension> label_of(const std::shared_ptr<GElement>& e) {
    return std::dynamic_pointer_cast<Label_Dimension>(e->get_label(0));
  }
  static std::shared_ptr<Dimension> dimension_of(const std::shared_ptr<GElement>& e) {
    return label_of(e)->get_dimension(0);
  }
  // text read as a complete length, in base units.
  static double value_of(const std::string& text) {
    DimensionInputParser parser(UnitClass::Length, true, {});
    parser.add_text(text);
    EXPECT_EQ(parser.get_state(), DimensionInputParser::kComplete) << text;
    return parser.get_result().to_value().value;
  }
  int steps() const { return core->get_undo_history().snapshot_count(); }

  ScopedEnglishTexts texts;
  ScopedTestPreferences prefs;
  std::shared_ptr<EditCoreContext> context;
  std::shared_ptr<EditCore> core;
  std::shared_ptr<GFlatRef> reference;
  std::shared_ptr<GMeasure> attached;
  std::shared_ptr<GMeasure> measure;
  std::shared_ptr<GMeasurementPoint> point;
};

inline QColor text_colour(const QLineEdit* edit) { return edit->palette().color(QPalette::Text); }
