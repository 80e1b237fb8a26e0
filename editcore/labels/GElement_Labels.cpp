// The parts of GElement that work on its labels, defined beside the labels
// (a label is an element itself, so the labels come after the elements).

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/labels/Label.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/labels/Label_TextBase.h"

namespace {

// Flag groups of copy_settings_from.
constexpr uint32_t kCopyColor = 0x2;
// Bit 0x2 is shared with kCopyColor, so a colour copy takes the line widths along.
constexpr uint32_t kCopyLineWidths = 0x2 | 0x4 | 0x8;
// Label_Dimension reads bit 0x400 of this group as its dual-label copy.
constexpr uint32_t kCopyLabelSettings = 0x10 | 0x20 | 0x40 | 0x400;
// Label_Dimension reads this same bit as the copy of number format and unit display.
constexpr uint32_t kCopyLabelTypeFallback = 0x200;
constexpr uint32_t kCopyReference = 0x800;
constexpr uint32_t kCopyProperties = 0x1000;

}  // namespace

// Each flag group is handled on its own, and label groups are masked before they are passed on.
// Bit 0x100, with which Label_Dimension copies value, prefix and postfix, is in neither mask, so
// this element's labels keep their own measured values.
void GElement::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                  const std::set<std::string>& /*keys*/) {
  if (!other) return;
  if (flags & kCopyColor) set_color(other->get_color());
  if ((flags & kCopyLineWidths) && other->has_line_width()) {
    set_line_width(other->get_line_width());
    set_line_width_magnification(other->get_line_width_magnification());
    set_outline_width(other->get_outline_width());
  }
  if (flags & kCopyLabelSettings) {
    // Labels are paired by type, and one without a counterpart in other keeps its settings. When
    // other has no label at all, its own font settings are taken instead, if it has a font.
    if (other->get_label_by_type(kLabelTypeAny)) {
      for (const auto& label : get_labels(kLabelTypeAny, false)) {
        if (auto source = other->get_label_by_type(label->get_label_type()))
          label->copy_settings_from(source, flags & kCopyLabelSettings, {});
      }
    } else if (other->has_font()) {
      set_font_base_size(other->get_font_base_size());
      set_font_magnification(other->get_font_magnification());
    }
  }
  if (flags & kCopyLabelTypeFallback) {
    for (const auto& label : get_labels(kLabelTypeAny, false)) {
      if (auto source = other->get_label_by_type(label->get_label_type()))
        label->copy_settings_from(source, kCopyLabelTypeFallback, {});
    }
  }
  if (flags & kCopyReference) set_reference_id(other->get_reference_id());
  if (flags & kCopyProperties) properties_ = other->properties_;
}

// Labels in text mode stay visible, because they show free text and not a value. The layout is
// updated once, after all the flags are set.
void GElement::hide_value_labels() {
  for (const auto& label : get_labels(kLabelTypeAny, false)) {
    auto value_label = std::dynamic_pointer_cast<Label_Dimension>(label);
    if (value_label && !value_label->is_text_mode()) value_label->set_hidden(true);
  }
  update_label_layout();
  needs_redraw();
}

std::optional<int> GElement::get_active_label() const {
  // An inactive element reports no label, even if one of its labels still has its own active flag
  // set.
  if (!active_) return std::nullopt;
  for (const auto& label : get_labels(kLabelTypeAny, false)) {
    if (label->is_active()) return label->get_id();
  }
  return std::nullopt;
}

void GElement::set_bool_style(const std::string& name, bool value) {
  // Hidden labels are included, so they already have the style when they are shown again.
  for (const auto& label : get_labels(kLabelTypeAny, true)) label->set_bool_style(name, value);
}

void GElement::copy_label_style(LabelType mask, const std::shared_ptr<Label>& source, bool include_hidden,
                                uint32_t flags, const std::set<std::string>& keys) {
  for (const auto& label : get_labels(mask, include_hidden)) {
    // The source may be one of this element's own labels and needs no copy from itself.
    if (label == source) continue;
    label->copy_settings_from(source, flags, std::set<std::string>(keys));
  }
}

void GElement::set_label_display_mode(LabelDisplayModeForStyleDialog mode) {
  // The remaining modes, such as mixed or no labels, are answers of get_label_display_mode and
  // cannot be applied.
  if (mode != kLabelDisplayModeNone && mode != kLabelDisplayModeSolidRectangle) return;
  for (const auto& label : get_labels(kLabelTypeAny, true)) {
    auto text = std::dynamic_pointer_cast<Label_TextBase>(label);
    if (!text) continue;
    if (mode == kLabelDisplayModeNone) {
      text->set_background_color(ElementColor::from_rgba(0, 0, 0, 0));
      text->set_automatic_background_color(false);
      text->set_background_mode(Label_TextBase::BackgroundMode_None);
    } else {
      text->set_automatic_background_color(true);
      text->set_background_mode(Label_TextBase::BackgroundMode_SolidRectangle);
    }
  }
}

LabelDisplayModeForStyleDialog GElement::get_label_display_mode() const {
  // Only elements in shared ownership may be asked (throws std::bad_weak_ptr otherwise).
  const auto self = shared_from_this();
  // This start value doubles as the mark that no text label has been met yet. The first text label
  // sets the result and a later one that differs ends the search: none, none, solid rectangle
  // gives mixed.
  LabelDisplayModeForStyleDialog result = kLabelDisplayModeNoLabels;
  for (const auto& label : self->get_labels(kLabelTypeAny, true)) {
    auto text = std::dynamic_pointer_cast<Label_TextBase>(label);
    if (!text) continue;
    const LabelDisplayModeForStyleDialog mode = text->get_background_mode();
    if (result == kLabelDisplayModeNoLabels) result = mode;
    else if (result != mode) return kLabelDisplayModeMixed;
  }
  return result;
}
