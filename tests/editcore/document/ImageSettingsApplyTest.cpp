/*
 * Checks what applying image settings does to an element: which dual label mode its dimension
 * labels end up with, and that line width and font size take the base sizes. A small element class
 * keeps labels and sizes in public members, so a test sets a starting state, calls
 * apply_to_element and reads the result straight back. A table sets settings against expected
 * modes; two further tests cover references, elements that report no lines or fonts, and a null
 * element.
 */
#include "editcore/document/ImageSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/LabelType.h"

namespace {

using Mode = Label_Dimension::DualLabelMode;

// An element of the base with dimension labels, line width and font as asked.
class LabelledElement : public GElement {
 public:
  int get_category() const override { return 1; }
  void collect_interactions(std::vector<InteractionEntry>&) override {}
  void draw(EditCoreGraphics&, uint64_t) override {}
  std::shared_ptr<GElement> new_instance() const override { return std::make_shared<LabelledElement>(); }
  void set_point(int, const GPoint&) override {}
  GPoint get_point(int) const override { return GPoint(); }
  int get_num_points() const override { return 0; }

  bool is_reference() const override { return reference; }
  // A label matches when its type holds all bits of mask, not just one of them: with mask 6, type
  // 7 matches and type 4 does not.
  std::vector<std::shared_ptr<Label>> get_labels(LabelType mask, bool) const override {
    std::vector<std::shared_ptr<Label>> out;
    for (const auto& l : labels)
      if ((l->get_label_type() & mask) == mask) out.push_back(l);
    return out;
  }
  bool has_line_width() const override { return with_lines; }
  double get_line_width() const override { return line_width; }
  void set_line_width(double w) override { line_width = w; }
  bool has_font() const override { return with_font; }
  double get_font_base_size() const override { return font_size; }
  bool set_font_base_size(double s) override {
    font_size = s;
    return true;
  }

  // A label of type whose value has the class unit_class.
  std::shared_ptr<Label_Dimension> add(LabelType type, UnitClass unit_class) {
    // The same label is stored and handed back, so a test that keeps the pointer sees what
    // apply_to_element changed on it.
    auto label = std::make_shared<Label_Dimension>(unit_class);
    label->set_label_type(type);
    labels.push_back(label);
    return label;
  }

  std::vector<std::shared_ptr<Label_Dimension>> labels;
  bool reference = false;
  bool with_lines = true;
  bool with_font = true;
  double line_width = 1;
  double font_size = 10;
};

// The values differ from the starting ones of LabelledElement (width 1, font 10), so a size that
// was not applied shows up. Mode 0, 1 or 2 picks off, scaling or alternative units.
ImageSettings settings(int32_t mode) {
  ImageSettings s;
  s.set_mode(mode);
  s.scaling_factor = 2.5;
  s.line_base_width = 6;
  s.font_base_size = 30;
  s.alternative_dimformat.LengthTemplate = DimensionTemplate::LengthImperialInterleaved;
  s.alternative_dimformat.AreaTemplate = DimensionTemplate::AreaDecimalImperial;
  return s;
}

// The label rules, one element with a label of each kind per case.
TEST(ImageSettingsApply, LabelRules) {
  const RegisteredLabelTypes& k = label_types();
  struct Row {
    const char* name;
    ImageSettings settings;
    Mode length, edge, area, volume, multi_length, multi_area;
  };
  // Mode 0 clears the flags first, so only area labels get alternative units and lengths stay off.
  ImageSettings areas_only = settings(0);
  areas_only.enable_alternative_area_units = true;
  ImageSettings scaling_and_units = settings(2);
  scaling_and_units.enable_scaling = true;
  const Row rows[] = {
      {"off", settings(0), Mode::DualLabelMode_Off, Mode::DualLabelMode_Off, Mode::DualLabelMode_Off,
       Mode::DualLabelMode_Off, Mode::DualLabelMode_MultiMeasurement, Mode::DualLabelMode_MultiMeasurement},
      {"scale", settings(1), Mode::DualLabelMode_Scale, Mode::DualLabelMode_Scale, Mode::DualLabelMode_Scale,
       Mode::DualLabelMode_Off, Mode::DualLabelMode_Scale, Mode::DualLabelMode_Scale},
      {"units", settings(2), Mode::DualLabelMode_Units, Mode::DualLabelMode_Units, Mode::DualLabelMode_Units,
       Mode::DualLabelMode_Off, Mode::DualLabelMode_Units, Mode::DualLabelMode_Units},
      {"areas only", areas_only, Mode::DualLabelMode_Off, Mode::DualLabelMode_Off, Mode::DualLabelMode_Units,
       Mode::DualLabelMode_Off, Mode::DualLabelMode_MultiMeasurement, Mode::DualLabelMode_Units},
      {"scaling wins", scaling_and_units, Mode::DualLabelMode_Scale, Mode::DualLabelMode_Scale,
       Mode::DualLabelMode_Scale, Mode::DualLabelMode_Off, Mode::DualLabelMode_Scale, Mode::DualLabelMode_Scale},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto e = std::make_shared<LabelledElement>();
    auto length = e->add(k.length, UnitClass::Length);
    auto edge = e->add(k.edge, UnitClass::Length);
    auto area = e->add(k.area, UnitClass::Area);
    // Typed as a length but holding a volume: it stays off in every row, so the label type alone
    // does not decide.
    auto volume = e->add(k.length, UnitClass::Volume);
    auto multi_length = e->add(k.length, UnitClass::Length);
    // A multi-measurement label keeps its mode unless scaling or units apply to its kind; with
    // areas only, this one stays and multi_area below changes to units.
    multi_length->dual_label_mode = Mode::DualLabelMode_MultiMeasurement;
    auto multi_area = e->add(k.area, UnitClass::Area);
    multi_area->dual_label_mode = Mode::DualLabelMode_MultiMeasurement;
    auto angle = e->add(k.angle, UnitClass::Angle);
    // Starts at a mode other than off, so that a reset by apply_to_element would be seen.
    angle->dual_label_mode = Mode::DualLabelMode_Scale;
    r.settings.apply_to_element(e);
    EXPECT_EQ(length->dual_label_mode, r.length);
    EXPECT_EQ(edge->dual_label_mode, r.edge);
    EXPECT_EQ(area->dual_label_mode, r.area);
    EXPECT_EQ(volume->dual_label_mode, r.volume);
    EXPECT_EQ(multi_length->dual_label_mode, r.multi_length);
    EXPECT_EQ(multi_area->dual_label_mode, r.multi_area);
    EXPECT_EQ(angle->dual_label_mode, Mode::DualLabelMode_Scale);  // angle labels are never collected
    if (r.length == Mode::DualLabelMode_Scale) {
      EXPECT_EQ(length->scaling_factor, 2.5);
    }
    if (r.area == Mode::DualLabelMode_Units) {
      EXPECT_EQ(area->alternative_format, r.settings.alternative_dimformat);
    }
    // The sizes are applied in every row, also when no label mode is enabled.
    EXPECT_EQ(e->line_width, 6);
    EXPECT_EQ(e->font_size, 30);
  }
}

TEST(ImageSettingsApply, AReferenceKeepsItsLabelsButTakesTheBaseSizes) {
  auto e = std::make_shared<LabelledElement>();
  e->reference = true;
  auto length = e->add(label_types().length, UnitClass::Length);
  // Mode 1 would turn this into scaling if the label were not skipped.
  length->dual_label_mode = Mode::DualLabelMode_Units;
  settings(1).apply_to_element(e);
  EXPECT_EQ(length->dual_label_mode, Mode::DualLabelMode_Units);
  EXPECT_EQ(e->line_width, 6);
  EXPECT_EQ(e->font_size, 30);
}

TEST(ImageSettingsApply, AnElementWithoutLabelsLinesOrFonts) {
  auto e = std::make_shared<LabelledElement>();
  e->with_lines = false;
  e->with_font = false;
  settings(2).apply_to_element(e);  // the element decides what the sizes mean to it
  // The width arrives although has_line_width is false, so apply_to_element calls the setter
  // without that condition.
  EXPECT_EQ(e->line_width, 6);
  // Passes when the call returns; there is nothing to compare for a null element.
  settings(1).apply_to_element(nullptr);
}

}  // namespace
