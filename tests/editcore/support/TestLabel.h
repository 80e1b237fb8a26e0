#pragma once
// A dimension label for element tests: its background settings and text
// mode are plain fields, and it records what its element passes to it.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editcore/labels/Label_Dimension.h"

class TestLabel : public Label_Dimension {
 public:
  explicit TestLabel(LabelType type = kLabelTypeAny) { set_label_type(type); }

  int get_category() const override { return 0; }
  void collect_interactions(std::vector<InteractionEntry>&) override {}
  void draw(EditCoreGraphics&, uint64_t) override {}
  std::shared_ptr<GElement> new_instance() const override { return std::make_shared<TestLabel>(); }

  // Records the call, then copies like every element.
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  void set_bool_style(const std::string& name, bool value) override { bool_styles.emplace_back(name, value); }
  bool has_font() const override { return true; }
  double get_font_base_size() const override { return font_base_size; }
  double get_font_magnification() const override { return font_magnification; }

  void set_background_color(const ElementColor& color) override { background_color = color; }
  void set_automatic_background_color(bool automatic) override { automatic_background = automatic; }
  void set_background_mode(uint8_t mode) override { background_mode = mode; }
  uint8_t get_background_mode() const override { return background_mode; }
  bool is_text_mode() const override { return text_mode; }

  // The common keys plus "label-type", "background-mode" and "text-mode".
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

  ElementColor background_color;
  bool automatic_background = true;
  uint8_t background_mode = BackgroundMode_None;
  bool text_mode = false;
  double font_base_size = 15;
  double font_magnification = 1;
  std::vector<std::pair<const GElement*, uint32_t>> copies;  // source and flags of each copy
  std::vector<std::pair<std::string, bool>> bool_styles;
};
