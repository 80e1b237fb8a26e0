#pragma once
// A closed test element with a fill: the test element plus the fill mixin,
// whose fill follows its colour and is written into its "style" object.

#include "editcore/element/MixinGElementFillColor.h"
#include "editcore/support/TestElement.h"

class FilledTestElement : public TestElement, public MixinGElementFillColor {
 public:
  // default_mode and the two older-form switches as an element class sets them.
  explicit FilledTestElement(FillColorMode default_mode = FillColorMode::master, bool write_fill_mode = true,
                             bool fill_object_form = false);

  std::shared_ptr<GElement> new_instance() const override;
  // The colour and the fill that follows it, in one undo step.
  void set_color(const ElementColor& c) override;
  void needs_redraw() override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

  FillColorMode default_mode;
  bool write_fill_mode;
  bool fill_object_form;
  int redraws = 0;  // calls of needs_redraw
};
