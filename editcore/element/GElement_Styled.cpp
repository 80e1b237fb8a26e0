#include "editcore/element/GElement_Styled.h"

#include <cmath>
#include <set>

#include "base/core/SinglePrecision.h"
#include "editcore/units/OutlineWidths.h"

const char* GElement_Styled::style_step_name(const std::string& prefix, const char* suffix) {
  // Never shrinks: the undo history keeps the pointers.
  static std::mutex names_mutex;
  static std::set<std::string> names;
  std::lock_guard<std::mutex> lock(names_mutex);
  return names.insert(prefix + ":" + suffix).first->c_str();
}

GElement_Styled::StyleSteps GElement_Styled::make_style_steps(const std::string& prefix, uint32_t color_follow_up,
                                                              uint32_t line_width_follow_up,
                                                              uint32_t magnification_follow_up,
                                                              const StyleStepOptions& options,
                                                              uint32_t font_size_follow_up,
                                                              uint32_t font_magnification_follow_up) {
  StyleSteps steps{{style_step_name(prefix, options.color), color_follow_up},
                   {style_step_name(prefix, options.line_width), line_width_follow_up},
                   {style_step_name(prefix, options.line_width_magnification), magnification_follow_up},
                   {style_step_name(prefix, options.font_size), font_size_follow_up},
                   {style_step_name(prefix, options.font_magnification), font_magnification_follow_up},
                   options.follow_unchanged_color,
                   options.rederive_unchanged_line_width};
  return steps;
}

GElement_Styled::GElement_Styled(std::recursive_mutex* mutex, const StyleSteps& steps, double line_width,
                                 double outline_width, double font_base_size)
    : line_width_(line_width),
      outline_width_(outline_width),
      font_base_size_(font_base_size),
      style_mutex_(mutex),
      style_steps_(steps) {}

ElementColor GElement_Styled::get_color() const {
  auto lock = style_lock();
  return color_;
}

double GElement_Styled::get_line_width() const {
  auto lock = style_lock();
  return line_width_;
}

double GElement_Styled::get_line_width_magnification() const {
  auto lock = style_lock();
  return line_width_magnification_;
}

double GElement_Styled::get_outline_width() const {
  auto lock = style_lock();
  return outline_width_;
}

void GElement_Styled::set_outline_width(double) {}

double GElement_Styled::get_font_size() const {
  auto lock = style_lock();
  const GElement* label = style_font_label_locked();
  return label ? label->get_font_size() : font_base_size_ * font_magnification_;
}

double GElement_Styled::get_font_base_size() const {
  auto lock = style_lock();
  const GElement* label = style_font_label_locked();
  return label ? label->get_font_base_size() : font_base_size_;
}

double GElement_Styled::get_font_magnification() const {
  auto lock = style_lock();
  const GElement* label = style_font_label_locked();
  return label ? label->get_font_magnification() : font_magnification_;
}

void GElement_Styled::set_color(const ElementColor& color) {
  const StyleSetter& setter = style_steps_.color;
  set_undoable(setter.step, *style_mutex_, setter.follow_up, [&] {
    if (style_steps_.follow_unchanged_color) follow_style_color_locked(color);
    if (color == color_) return false;
    color_ = color;
    if (!style_steps_.follow_unchanged_color) follow_style_color_locked(color);
    return true;
  });
}

bool GElement_Styled::derive_outline_width_locked() {
  const double magnification = outline_rule_.magnified ? line_width_magnification_ : 1.0;
  double w = outline_width_for_line(line_width_, magnification);
  if (outline_rule_.single_precision) w = round_to_single(w);
  if (w == outline_width_ || (std::isnan(w) && std::isnan(outline_width_))) return false;
  outline_width_ = w;
  return true;
}

void GElement_Styled::update_outline_width() {
  bool changed = false;
  {
    auto lock = style_lock();
    changed = derive_outline_width_locked();
  }
  if (changed) needs_redraw();
}

void GElement_Styled::derive_outline_width_after_read() {
  {
    auto lock = style_lock();
    (void)derive_outline_width_locked();
  }
  needs_redraw();
}

// A NaN counts as a change, as it differs from itself.
bool GElement_Styled::set_style_width(const StyleSetter& setter, StyleField field, double& target, double value) {
  if (!accepts_style_value(field, value)) return false;
  const bool rederive = field == StyleField::line_width && style_steps_.rederive_unchanged_line_width;
  bool outline_changed = false;
  const bool changed = set_undoable(setter.step, *style_mutex_, setter.follow_up, [&] {
    if (value == target) {
      if (!rederive) return false;
      outline_changed = derive_outline_width_locked();
      style_changed_locked(field);
      return false;
    }
    target = value;
    outline_changed = derive_outline_width_locked();
    style_changed_locked(field);
    return true;
  });
  // The follow-ups of a change may have asked for the rendering already.
  if (outline_changed && !(changed && (setter.follow_up & kFollowRedraw))) needs_redraw();
  if (changed || rederive) style_changed(field);
  return changed;
}

void GElement_Styled::set_line_width(double width) {
  set_style_width(style_steps_.line_width, StyleField::line_width, line_width_, width);
}

void GElement_Styled::set_line_width_magnification(double factor) {
  set_style_width(style_steps_.line_width_magnification, StyleField::line_width_magnification,
                  line_width_magnification_, factor);
}

bool GElement_Styled::accepts_style_value(StyleField, double) const { return true; }

void GElement_Styled::follow_style_color_locked(const ElementColor&) {}

void GElement_Styled::style_changed_locked(StyleField) {}

void GElement_Styled::style_changed(StyleField) {}

// The labels' own steps close inside this element's step, so they take no
// document snapshot while this element's mutex is held.
bool GElement_Styled::set_style_font(const StyleSetter& setter, const std::function<bool(GElement&)>& apply) {
  // Without a font, as in the element base: no step at all.
  if (!has_font()) return false;
  return set_undoable(setter.step, *style_mutex_, setter.follow_up, [&] {
    ++updating_labels_;
    bool changed = false;
    for (GElement* label : style_font_labels_locked()) changed = apply(*label) || changed;
    --updating_labels_;
    return changed;
  });
}

bool GElement_Styled::set_font_base_size(double size) {
  return set_style_font(style_steps_.font_size, [size](GElement& label) { return label.set_font_base_size(size); });
}

bool GElement_Styled::set_font_magnification(double factor) {
  return set_style_font(style_steps_.font_magnification,
                        [factor](GElement& label) { return label.set_font_magnification(factor); });
}

std::vector<GElement*> GElement_Styled::style_font_labels_locked() const { return {}; }

const GElement* GElement_Styled::style_font_label_locked() const { return nullptr; }
