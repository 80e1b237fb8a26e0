#pragma once
// The label that shows a measured value: a Dimension formatted through a
// TextFormatter with an optional prefix and postfix, optionally a second
// value (the value at a model scale or in another unit), or a free text in
// text mode. The text follows every change of the Dimension by itself.
// Dimension 0 is the value, dimension 1 the second value; fixed text 0 is
// the prefix, 1 the postfix, 2 the free text.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editcore/labels/Label_TextBase.h"
#include "editcore/units/DimensionFormat.h"
#include "editcore/units/LabelType.h"
#include "editcore/units/TextFormatter.h"
#include "editcore/units/Unit.h"

class Label_Dimension : public Label_TextBase {
 public:
  // What the second value is.
  enum DualLabelMode : int32_t {
    DualLabelMode_Off = 0,
    DualLabelMode_Scale = 1,              // the value divided by the model scale
    DualLabelMode_Units = 2,              // the value in the alternative format
    DualLabelMode_MultiMeasurement = 3,   // set by its owner; the label builds nothing
  };

  // The unit class comes from the type: length, angle or area, else length.
  explicit Label_Dimension(LabelType type);
  // A label of the root type with a value of class unit_class.
  explicit Label_Dimension(UnitClass unit_class = UnitClass::Undefined);
  ~Label_Dimension() override;

  // Shows the free text instead of the value, as undo step "set-text-mode" (never merged).
  void set_text_mode(bool text_mode);
  bool is_text_mode() const { return text_mode_; }
  // Shows the unit symbols, as undo step "label:show-unit".
  void set_show_unit(bool show_unit);
  bool is_show_unit() const { return show_unit_; }
  // Prefix and postfix around the value, as "label:prefix-text" and "label:postfix-text".
  void set_prefix_text(const std::string& text);
  void set_postfix_text(const std::string& text);
  const std::string& get_prefix_text() const { return formatter_.get_fixed_text(0); }
  const std::string& get_postfix_text() const { return formatter_.get_fixed_text(1); }
  // The free text, as undo step "label-dimension:set-text"; "" becomes "?".
  void set_text(const std::string& text);
  const std::string& get_free_text() const { return formatter_.get_fixed_text(2); }
  // The format of dimension 0, also copied into the alternative format, as "label:dimformat".
  void set_dimformat(const DimensionFormat& format);
  // The format of the second value in mode units, as "label:set-alt-dimformat".
  void set_alternative_dimformat(const DimensionFormat& format);

  // Gives the formatter the template of the text mode, unit display and dual mode.
  void update_template();
  // Rebuilds the second value when index is 0, then sets the formatted text.
  // Callers that changed only texts or the template pass −1.
  void update_text(int index);
  // Builds the second value from first by the dual-label mode.
  void update_second_dimension(const std::shared_ptr<Dimension>& first);
  // The label's text builder.
  TextFormatter& get_formatter() { return formatter_; }

  // Written by the per-image settings, which then call update_template,
  // update_second_dimension (dimension 0) and update_text (−1).
  DualLabelMode dual_label_mode = DualLabelMode_Off;
  double scaling_factor = 1.0;         // model scale of mode scale
  DimensionFormat alternative_format;  // format of the second value in mode units

  // GElement
  // The formatter's dimension 0 or 1.
  std::shared_ptr<Dimension> get_dimension(int index) const override;
  // Dimension index 0 or 1, as undo step "label:set-dimension".
  void set_dimension(int index, const std::shared_ptr<Dimension>& dimension) override;
  // "label:show-unit" sets the unit display; other names are ignored.
  void set_bool_style(const std::string& name, bool value) override;
  void copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                          const std::set<std::string>& keys) override;
  nlohmann::json writeJson(FileVersionInfo& version_info, uint32_t flags) const override;
  bool readJson(JsonParser& parser, CoreVersion version, uint32_t flags) override;

 private:
  void init(UnitClass unit_class);

  TextFormatter formatter_;
  bool text_mode_ = false;
  bool show_unit_ = true;
  // Declared after the formatter so that it goes first.
  std::shared_ptr<std::function<void(int)>> formatter_subscription_;
};

// Reads the label member name of the element object the parser stands on
// into out: a new label of type when the member is missing, a label read from
// it for "class" "dimension" (and "text" in version 1 files); otherwise out
// is left as it was and the problem is recorded.
void read_label_dimension(std::shared_ptr<Label_Dimension>& out, JsonParser& parser, const char* name,
                          LabelType type, CoreVersion version, uint32_t flags);
