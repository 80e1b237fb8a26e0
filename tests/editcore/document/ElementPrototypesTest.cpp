// The prototype setters the editor applies its preferences with: a
// dimension format for the labels of one kind, limited to the prototypes of
// one class and preset or given to all, and a boolean label style for all.

#include <gtest/gtest.h>

#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/document/ElementPrototypes.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"

namespace {

uint8_t decimals_of(const ElementPrototypes& prototypes, const std::string& name) {
  return prototypes.get(name)->get_label_dimension(0)->get_dimension(0)->format().get_decimals(UnitClass::Length);
}

TEST(ElementPrototypesTest, TheDimensionFormatReachesTheLabelsOfTheMatchingPrototypes) {
  const struct {
    const char* name;
    std::shared_ptr<GElement> filter;
    LabelType mask;
    bool measure, line, flatref;  // which prototypes take the format
  } rows[] = {
      {"no filter, lengths", nullptr, label_types().length, true, true, true},
      {"a measure with the line preset", std::make_shared<GMeasure>(GMeasure::kLinePreset), label_types().length,
       false, true, false},
      {"a plain measure", std::make_shared<GMeasure>(), label_types().length, true, false, false},
      {"a flat reference", std::make_shared<GFlatRef>(), label_types().length, false, false, true},
      {"no filter, angles only", nullptr, label_types().angle, false, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ElementPrototypes prototypes;
    prototypes.create_defaults();
    const uint8_t before = decimals_of(prototypes, "measure");
    DimensionFormat format;
    format.set_decimals(UnitClass::Length, before == 4 ? 2 : 4);
    const uint8_t wanted = format.get_decimals(UnitClass::Length);
    prototypes.set_dimension_format(r.filter, r.mask, format);
    EXPECT_EQ(decimals_of(prototypes, "measure") == wanted, r.measure);
    EXPECT_EQ(decimals_of(prototypes, "measure_line") == wanted, r.line);
    EXPECT_EQ(decimals_of(prototypes, "flatref") == wanted, r.flatref);
    // The prototypes keep the format as their own in every case.
    EXPECT_TRUE(prototypes.scale_bar_format == format);
  }
}

TEST(ElementPrototypesTest, TheUnitDisplayReachesEveryPrototypeHiddenLabelsIncluded) {
  for (bool show : {false, true}) {
    SCOPED_TRACE(show);
    ElementPrototypes prototypes;
    prototypes.create_defaults();
    prototypes.set_bool_style_of_all("label:show-unit", show);
    for (const char* name : {"measure", "measure_line", "flatref"})
      EXPECT_EQ(prototypes.get(name)->get_label_dimension(0)->is_show_unit(), show) << name;
  }
}

}  // namespace

namespace {

// The chain tools' default has no segment yet: its label style prototype
// carries the format that new segment labels copy.
TEST(ElementPrototypesTest, TheChainDefaultIsADimensionStringWhoseLabelStyleTakesTheFormat) {
  ElementPrototypes prototypes;
  prototypes.create_defaults();
  const auto chain = std::dynamic_pointer_cast<GDimString>(prototypes.get("chain"));
  ASSERT_NE(chain, nullptr);
  DimensionFormat format;
  const uint8_t before = chain->get_label_style_prototype()->get_dimension(0)->format().get_decimals(UnitClass::Length);
  format.set_decimals(UnitClass::Length, before == 4 ? 2 : 4);
  prototypes.set_dimension_format(nullptr, label_types().length, format);
  EXPECT_EQ(chain->get_label_style_prototype()->get_dimension(0)->format().get_decimals(UnitClass::Length),
            format.get_decimals(UnitClass::Length));
}

}  // namespace
