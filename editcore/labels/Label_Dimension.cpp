/*
 * Turns a measured value into label text and keeps that text current. Setters change the
 * formatter's parts or the mode flags; update_template picks the pattern, update_second_dimension
 * derives dimension 1 from dimension 0, and update_text hands the formatted result to
 * Label_TextBase. The label also listens to its formatter, so a reported change of dimension 0
 * takes the same path. Code that writes the public dual-label fields directly has to call those
 * three update methods itself. Reading and writing JSON leave defaults out on one side and restore
 * them on the other.
 */
#include "editcore/labels/Label_Dimension.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Values.h"
#include "base/json/JsonErrors.h"
#include "base/json/JsonParser.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionValue.h"

namespace {

constexpr uint32_t kCopyFormat = 0x200;
constexpr uint32_t kCopyDualLabel = 0x400;
constexpr uint32_t kCopyValue = 0x100;
// Writing the value, texts and dual label.
constexpr uint32_t kJsonContent = 1;

// A type matches only when it contains every bit of the registered type. Length is tested first,
// then angle, then area, so a type containing several takes the first in that order.
UnitClass unit_class_of_label_type(LabelType t) {
  const RegisteredLabelTypes& k = label_types();
  if ((t & k.length) == k.length) return UnitClass::Length;
  if ((t & k.angle) == k.angle) return UnitClass::Angle;
  if ((t & k.area) == k.area) return UnitClass::Area;
  return UnitClass::Length;
}

// A model scale divides lengths and areas only when it is a positive number.
bool usable_scale(double factor) { return std::isfinite(factor) && factor > 0; }

}  // namespace

Label_Dimension::Label_Dimension(LabelType type) {
  init(unit_class_of_label_type(type));
  set_label_type(type);
}

Label_Dimension::Label_Dimension(UnitClass unit_class) { init(unit_class); }

Label_Dimension::~Label_Dimension() {
  // The label stops listening before the formatter and its Dimensions go.
  formatter_subscription_.reset();
}

// Sets up dimension 0, the template and the placeholder text before subscribing, so the listener
// does not run while the label is half built. The callback captures this, which is why the label
// owns the subscription and drops it in the destructor.
void Label_Dimension::init(UnitClass unit_class) {
  set_dimension(0, std::make_shared<Dimension>(unit_class, DimensionFormat()));
  text_mode_ = false;
  show_unit_ = true;
  update_template();
  set_text("?");
  formatter_subscription_ = formatter_.listeners().subscribe([this](int index) { update_text(index); });
}

// ---------------------------------------------------------------- setters

void Label_Dimension::set_text_mode(bool text_mode) {
  // An equal value returns before a step is opened, so it leaves nothing in the undo history.
  if (text_mode == text_mode_) return;
  UndoOp step = begin_undo_step("set-text-mode", 0);
  step.set_changed(true);
  text_mode_ = text_mode;
  update_template();
  update_text(-1);
}

void Label_Dimension::set_show_unit(bool show_unit) {
  if (show_unit == show_unit_) return;
  UndoOp step = begin_undo_step("label:show-unit", 1);
  step.set_changed(true);
  show_unit_ = show_unit;
  // The text mode template does not depend on the unit display. The flag is still stored, and
  // set_text_mode applies it when the value is shown again.
  if (!text_mode_) update_template();
  update_text(-1);
}

void Label_Dimension::set_prefix_text(const std::string& text) {
  UndoOp step = begin_undo_step("label:prefix-text", 1);
  formatter_.set_fixed_text(0, text);
  update_text(-1);
}

void Label_Dimension::set_postfix_text(const std::string& text) {
  UndoOp step = begin_undo_step("label:postfix-text", 1);
  formatter_.set_fixed_text(1, text);
  update_text(-1);
}

// Hides the base class's set_text: this one stores the free text as fixed text 2, and the shown
// text still comes from the template. Outside text mode the template has no %s2, so the new text
// is kept but not displayed.
void Label_Dimension::set_text(const std::string& text) {
  UndoOp step = begin_undo_step("label-dimension:set-text", 1);
  formatter_.set_fixed_text(2, text.empty() ? std::string("?") : text);
  update_text(-1);
}

void Label_Dimension::set_dimformat(const DimensionFormat& format) {
  UndoOp step = begin_undo_step("label:dimformat", 1);
  if (auto first = formatter_.get_dimension(0)) first->set_format(format);
  alternative_format = format;
}

void Label_Dimension::set_alternative_dimformat(const DimensionFormat& format) {
  UndoOp step = begin_undo_step("label:set-alt-dimformat", 1);
  alternative_format = format;
  // Only units mode reads the alternative format, so in the other modes the stored format waits
  // until that mode is chosen.
  update_second_dimension(formatter_.get_dimension(0));
  update_text(-1);
}

// ---------------------------------------------------------------- text refresh

void Label_Dimension::update_template() {
  // Every mode but off asks for two values, including multi-measurement, whose dimension 1 has to
  // come from the owner. With units shown, scale mode gives "%s0 %D0 / %D1 %s1"; the lower-case %d
  // forms are used when units are hidden.
  const bool dual = dual_label_mode != DualLabelMode_Off;
  if (text_mode_) formatter_.set_template("%s2");
  else if (show_unit_) formatter_.set_template(dual ? "%s0 %D0 / %D1 %s1" : "%s0 %D0 %s1");
  else formatter_.set_template(dual ? "%s0 %d0 / %d1 %s1" : "%s0 %d0 %s1");
}

void Label_Dimension::update_text(int index) {
  // Only index 0 rebuilds the second value. An update for index 1 just formats, so installing the
  // second value cannot start another rebuild.
  if (index == 0) update_second_dimension(formatter_.get_dimension(0));
  Label_TextBase::set_text(formatter_.format());
}

// Always builds a new Dimension and leaves first untouched. In off and multi-measurement mode
// nothing is done, and a dimension 1 already in the formatter stays there.
void Label_Dimension::update_second_dimension(const std::shared_ptr<Dimension>& first) {
  if (!first) return;
  if (dual_label_mode == DualLabelMode_Scale) {
    DimensionFormat format = first->format();
    format.AutomaticMetricLengthPrefix = true;
    DimensionValue v = first->get_value();
    if (!v.undefined) {
      const UnitClass c = v.unit_class;
      // Areas are divided by the square of the scale: at scale 50 a length of 100 becomes 2 and an
      // area of 5000 becomes 5000 / 2500 = 2. Angles do not change with scale.
      if (c == UnitClass::Length || c == UnitClass::Area) {
        // A scale that is no positive number makes the second value invalid.
        if (!usable_scale(scaling_factor)) v.value = std::nan("");
        else if (c == UnitClass::Length) v.divide_by(scaling_factor);
        else v.divide_by(scaling_factor * scaling_factor);
      }
      // The unit is chosen after the division, so it suits the scaled value and not the original
      // one.
      format.apply_automatic_unit(v);
    }
    auto second = std::make_shared<Dimension>(first->get_unit_class(), format);
    // An undefined value is not set, so the new Dimension stays as constructed.
    if (!v.undefined) second->set_value(v);
    formatter_.setDimension(1, second);
  } else if (dual_label_mode == DualLabelMode_Units) {
    // Works on a copy, because the automatic unit choice must not alter the stored format, which
    // is also what writeJson saves.
    DimensionFormat format = alternative_format;
    const DimensionValue v = first->get_value();
    format.apply_automatic_unit(v);
    auto second = std::make_shared<Dimension>(first->get_unit_class(), format);
    second->set_value(v);
    formatter_.setDimension(1, second);
  }
}

// ---------------------------------------------------------------- GElement

std::shared_ptr<Dimension> Label_Dimension::get_dimension(int index) const { return formatter_.get_dimension(index); }

void Label_Dimension::set_dimension(int index, const std::shared_ptr<Dimension>& dimension) {
  // A null dimension or another index is ignored without opening an undo step.
  if (index < 0 || index > 1 || !dimension) return;
  UndoOp step = begin_undo_step("label:set-dimension", 1);
  formatter_.setDimension(index, dimension);
  // The second value derives from dimension 0 only.
  if (index == 0 && (dual_label_mode == DualLabelMode_Scale || dual_label_mode == DualLabelMode_Units))
    update_second_dimension(dimension);
}

void Label_Dimension::set_bool_style(const std::string& name, bool value) {
  if (name == "label:show-unit") set_show_unit(value);
}

void Label_Dimension::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                         const std::set<std::string>& keys) {
  // The base settings are copied from any element; what follows needs a dimension label as the
  // source.
  Label_TextBase::copy_settings_from(other, flags, keys);
  const auto source = std::dynamic_pointer_cast<Label_Dimension>(other);
  if (!source) return;
  if (flags & kCopyFormat) {
    const auto mine = formatter_.get_dimension(0);
    const auto theirs = source->formatter_.get_dimension(0);
    // Only the format is taken over, so this label goes on showing its own value.
    if (mine && theirs) mine->set_format(theirs->format());
    set_show_unit(source->show_unit_);
    emit_label_event(kEventFormatCopied);
  }
  if (flags & kCopyDualLabel) {
    dual_label_mode = source->dual_label_mode;
    update_template();
    update_second_dimension(formatter_.get_dimension(0));
    update_text(-1);
    scaling_factor = source->scaling_factor;
    update_second_dimension(formatter_.get_dimension(0));
    update_text(-1);
    alternative_format = source->alternative_format;
  }
  if (flags & kCopyValue) {
    // The Dimension is duplicated, not shared, so later changes to the source's value do not reach
    // this label.
    if (const auto theirs = source->formatter_.get_dimension(0)) set_dimension(0, std::make_shared<Dimension>(*theirs));
    set_prefix_text(source->get_prefix_text());
    set_postfix_text(source->get_postfix_text());
  }
}

nlohmann::json Label_Dimension::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  nlohmann::json j = Label_TextBase::writeJson(version_info, flags);
  j["class"] = "dimension";
  // Flags are written only when they differ from what readJson assumes for a missing key: text
  // mode off, units shown.
  if (text_mode_) j["text-mode"] = true;
  if (!show_unit_) j["show-unit"] = false;
  if (!(flags & kJsonContent)) return j;
  if (!get_prefix_text().empty()) j["prefix-text"] = get_prefix_text();
  if (!get_postfix_text().empty()) j["postfix-text"] = get_postfix_text();
  // Free text and value exclude each other in the file: a text mode label saves no dimension, and
  // a value label saves no free text.
  if (text_mode_ && !get_free_text().empty()) j["text"] = get_free_text();
  if (!text_mode_) {
    if (const auto first = formatter_.get_dimension(0)) j["dimension"] = first->writeJson();
  }
  if (dual_label_mode != DualLabelMode_Off) {
    nlohmann::json dual = nlohmann::json::object();
    dual["mode"] = enum_to_string(enum_names::dual_label_mode(), dual_label_mode);
    // Only the parameter of the current mode is saved; scale mode drops the alternative format and
    // units mode the scaling factor.
    if (dual_label_mode == DualLabelMode_Scale) dual["scaling-factor"] = scaling_factor;
    if (dual_label_mode == DualLabelMode_Units) dual["alternative-dimformat"] = alternative_format.writeJson();
    j["dual-label"] = std::move(dual);
  }
  return j;
}

bool Label_Dimension::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  Label_TextBase::readJson(parser, version, flags);
  bool flag = false;
  parser.read(flag, "text-mode", false);
  // The flags are assigned directly and not through their setters, so no undo steps arise here and
  // the template is chosen once, at the end.
  text_mode_ = flag;
  flag = true;
  parser.read(flag, "show-unit", true);
  show_unit_ = flag;

  const char* const text_keys[3] = {"prefix-text", "postfix-text", "text"};
  // The loop index is also the fixed text index: 0 prefix, 1 postfix, 2 free text. A missing key
  // leaves the present text.
  for (int i = 0; i < 3; ++i) {
    std::string text;
    if (parser.read(text, text_keys[i])) formatter_.set_fixed_text(i, text);
  }

  if (parser.has_member("dimension")) {
    if (auto scope = parser.enter_optional("dimension")) {
      if (const auto first = formatter_.get_dimension(0)) first->readJson(parser, version);
    }
    // Reported by hand after reading, with the dual-label mode still the one from before; the
    // second value is built again below once the mode is known.
    formatter_.on_dimension_changed(0);
  }

  if (auto scope = parser.enter_optional("dual-label")) {
    const NameTable& modes = enum_names::dual_label_mode();
    DualLabelMode mode = dual_label_mode;
    // An object without a mode switches the second value off, whereas a missing "dual-label"
    // leaves the mode as it was.
    if (!parser.has_member("mode")) {
      mode = DualLabelMode_Off;
    } else if (parser.current_node()["mode"].is_string()) {
      // A name of no mode is recorded and reads as off.
      if (!parser.read_enum(mode, "mode", modes)) mode = DualLabelMode_Off;
    } else {
      parser.read_enum(mode, "mode", false, std::optional<DualLabelMode>(DualLabelMode_Off), modes);
    }
    dual_label_mode = mode;
    if (mode == DualLabelMode_Scale) {
      double factor = 1.0;
      parser.read(factor, "scaling-factor", 1.0);
      // The bad factor is reported but still stored, and update_second_dimension then gives
      // lengths and areas a NaN second value.
      if (!usable_scale(factor)) {
        parser.add_error_detail(std::make_shared<VNError_JsonParseError_Detail>(
            parser.node_path() + "/scaling-factor: not a positive scale"));
      }
      scaling_factor = factor;
    } else if (mode == DualLabelMode_Units) {
      if (auto format = parser.enter_optional("alternative-dimformat")) alternative_format.readJson(parser);
    }
    // Runs after the mode and its parameter are read, since both decide what the second value is.
    update_second_dimension(formatter_.get_dimension(0));
  }

  // Has to come before the text is built, because format() uses the template. For a value label
  // the formatted text also becomes the free text, so one showing "12 mm" starts with "12 mm" if
  // text mode is switched on later.
  update_template();
  // In text mode the free text stays as stored: the built text drops its
  // trailing blanks, and a text that came back without them would be saved
  // otherwise than it was read.
  set_text(text_mode_ ? get_free_text() : formatter_.format());
  // Also returned when problems were recorded; those are found in the parser, not in the result.
  return true;
}

void read_label_dimension(std::shared_ptr<Label_Dimension>& out, JsonParser& parser, const char* name,
                          LabelType type, CoreVersion version, uint32_t flags) {
  if (!parser.has_member(name)) {
    out = std::make_shared<Label_Dimension>(type);
    return;
  }
  auto scope = parser.enter(name);
  // From here on, each failure returns or ends without assigning out, so the caller's label
  // survives.
  if (!scope) return;
  std::string label_class;
  if (!parser.read_required_string(label_class, "class")) return;
  if (label_class == "dimension") {
    auto label = std::make_shared<Label_Dimension>(type);
    label->readJson(parser, version, flags);
    out = label;
  } else if (label_class == "text" && version == GElement::kFirstFormatVersion) {
    // A plain text label of the first format becomes a dimension label in text mode. If the text
    // is missing or empty, set_text shows "?" in its place.
    std::string text;
    parser.read_required_string(text, "text");
    auto label = std::make_shared<Label_Dimension>(type);
    label->set_text_mode(true);
    label->set_text(text);
    out = label;
  } else {
    parser.add_error(JsonParser::kind_unknown_enum, "class");
  }
}
