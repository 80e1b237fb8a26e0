// GText: the text, the style setters, copying settings and the derived style values.

#include <cmath>

#include "editcore/document/AnnotationBundle.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/textbox/GText.h"

namespace {

constexpr uint32_t kCopyGeometry = 0x1;
// Any one of these bits starts the whole style branch of copy_settings_from. The mask 1790 that
// Interaction_NewText passes contains 2, 4 and 8 but not 0x1, 0x2000 or 0x4000, so a new box takes
// the prototype's style without its position, text or attachments.
constexpr uint32_t kCopyStyle = 0x2 | 0x4 | 0x8;
constexpr uint32_t kCopyAttachments = 0x2000;
constexpr uint32_t kCopyTextAndAttachments = 0x4000;

}  // namespace

// ---------------------------------------------------------------- getters

int32_t GText::get_border_margin_mode() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return border_margin_mode_;
}
double GText::get_border_size_relative() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return border_size_relative_;
}
double GText::get_border_size_absolute() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return border_size_absolute_;
}
// The relative size is a fraction of the effective font size: 0.5 with base size 20 and
// magnification 2 gives 20. A border in that mode therefore grows and shrinks with the text. Any
// mode other than the two named ones gives the fixed 12.0.
double GText::get_border_size() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (border_margin_mode_ == margin_absolute) return border_size_absolute_;
  if (border_margin_mode_ == margin_relative) return border_size_relative_ * font_base_size_ * font_magnification_;
  return 12.0;
}
bool GText::get_fill_background() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return fill_background_;
}
bool GText::get_automatic_background_color() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return automatic_background_color_;
}
// While automatic, the stored background_color_ is ignored and the result is derived from the
// current text colour on each call, so callers that need to know whether it was chosen by hand
// must ask get_automatic_background_color.
ElementColor GText::get_background_color() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!automatic_background_color_) return background_color_;
  return text_color_.resolved(true, 0, false);
}
uint8_t GText::get_background_opacity() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return background_opacity_;
}
// Needs no automatic case, unlike the background: set_automatic_text_color and
// follow_style_color_locked write the followed colour into text_color_ itself.
ElementColor GText::get_text_color() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return text_color_;
}
bool GText::get_automatic_text_color() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return automatic_text_color_;
}
double GText::get_text_outline_width() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return text_outline_width_;
}
GText::Alignment GText::get_text_alignment() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return text_alignment_;
}
bool GText::get_show_border() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return show_border_;
}
bool GText::get_show_arrows() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return show_arrows_;
}
// The size handed out is the product of base size and magnification, the same one get_border_size
// uses; fields not set here keep the defaults of TextStyle.
TextStyle GText::get_text_style() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  TextStyle style;
  style.size = font_base_size_ * font_magnification_;
  style.outline_width = text_outline_width_;
  return style;
}
std::string GText::get_text() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return text_;
}

// ---------------------------------------------------------------- setters

void GText::set_text(const std::string& text) {
  // Evaluated once, before the step opens; the result is what the box keeps.
  std::string value = text;
  // Text without a '{' skips the bundle lookup. If there is no core or no bundle, the text is kept
  // as given, braces included.
  if (text.find('{') != std::string::npos) {
    const EditCore* core = dynamic_cast<const EditCore*>(get_edit_core());
    if (const auto bundle = core ? core->get_data_bundle() : nullptr)
      value = AnnotationBundle::evaluate_text(bundle, text);
  }
  set_undoable("gtext:text", mutex_, text_, value, kFollowRedraw);
}

void GText::set_text_color(const ElementColor& color) {
  set_undoable("gtext:text-color", mutex_, kFollowNotify | kFollowListeners, [&] {
    // The same colour still counts as a change while the automatic mode is on, because choosing it
    // by hand must end that mode.
    if (color == text_color_ && !automatic_text_color_) return false;
    text_color_ = color;
    automatic_text_color_ = false;
    return true;
  });
}

void GText::set_automatic_text_color() {
  set_undoable("gtext:automatic-text-color", mutex_, kFollowNotify | kFollowListeners, [&] {
    // Read before the flag is overwritten; afterwards the comparison would report no change every
    // time.
    const bool changed = !automatic_text_color_;
    automatic_text_color_ = true;
    // Takes the element's colour as it is now; later colours arrive through
    // follow_style_color_locked.
    text_color_ = color_;
    return changed;
  });
}

void GText::set_background_color(const ElementColor& color) {
  set_undoable("gtext:background-color", mutex_, kFollowNotify | kFollowListeners, [&] {
    if (color == background_color_ && !automatic_background_color_) return false;
    background_color_ = color;
    automatic_background_color_ = false;
    return true;
  });
}

void GText::set_automatic_background_color() {
  set_undoable("gtext:automatic-background-color", mutex_, kFollowNotify | kFollowListeners, [&] {
    if (automatic_background_color_) return false;
    automatic_background_color_ = true;
    return true;
  });
}

void GText::set_background_opacity(uint8_t opacity) {
  set_undoable("gtext:set-background-opacity", mutex_, background_opacity_, opacity,
               kFollowNotify | kFollowListeners);
}

void GText::set_fill_background(bool fill) {
  set_undoable("gtext:fill-background", mutex_, kFollowRedraw | kFollowListeners, [&] {
    if (fill == fill_background_) return false;
    fill_background_ = fill;
    // Draw data kept from before would still reflect the old setting, so it is dropped together
    // with the flag, as in the border and arrow setters.
    polygon_draw_data_.reset();
    return true;
  });
}

void GText::set_show_border(bool show) {
  set_undoable("gtext:border", mutex_, kFollowRedraw, [&] {
    if (show == show_border_) return false;
    show_border_ = show;
    polygon_draw_data_.reset();
    return true;
  });
}

void GText::set_show_arrows(bool show) {
  const bool changed = set_undoable("gtext:arrows", mutex_, kFollowRedraw, [&] {
    if (show == show_arrows_) return false;
    show_arrows_ = show;
    polygon_draw_data_.reset();
    return true;
  });
  // Runs after the undoable change has returned, and only if the flag really flipped.
  if (changed) update_interactions();
}

// The text colour follows the colour while it is automatic.
void GText::follow_style_color_locked(const ElementColor& color) {
  // Takes no lock and opens no undo step, so the caller must already hold mutex_. A colour chosen
  // by hand is left alone.
  if (automatic_text_color_) text_color_ = color;
}

void GText::set_text_outline_width(double width) {
  set_undoable("gtext:text-outline-width", mutex_, kFollowRedraw, [&] {
    if (width == text_outline_width_) return false;
    text_outline_width_ = width;
    return true;
  });
}

bool GText::set_font_base_size(double size) {
  return set_undoable("gtext:font-size", mutex_, kFollowRedraw, [&] {
    if (size == font_base_size_) return false;
    font_base_size_ = size;
    return true;
  });
}

// Scales the text without touching the base size: base 20 at factor 1.5 is drawn with size 30. In
// margin_relative mode the border size changes by the same factor.
bool GText::set_font_magnification(double factor) {
  return set_undoable("gtext:font-magnification", mutex_, kFollowRedraw | kFollowListeners, [&] {
    if (factor == font_magnification_) return false;
    font_magnification_ = factor;
    return true;
  });
}

void GText::set_text_alignment(Alignment alignment) {
  set_undoable("gtext:text-alignment", mutex_, text_alignment_, alignment, kFollowRedraw | kFollowListeners);
}

// Only selects which stored size get_border_size uses; the absolute and relative sizes both stay,
// so switching back brings the earlier border back.
void GText::set_border_margin_mode(int32_t mode) {
  set_undoable("gtext:border-margin-mode", mutex_, border_margin_mode_, mode, kFollowRedraw | kFollowListeners);
}

// ---------------------------------------------------------------- copying

void GText::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                               const std::set<std::string>& keys) {
  const auto source = std::dynamic_pointer_cast<GText>(other);
  // The cast also gives null for an element of another type, which shares only the base settings
  // with a text box.
  if (!source) {
    GElement::copy_settings_from(other, flags, keys);
    return;
  }
  // Copying from itself would otherwise add each of the box's own arrows a second time in the
  // geometry branch.
  if (source.get() == this) return;
  if (flags & kCopyGeometry) {
    // The arrows are collected under both locks and created after these are released, so add_arrow
    // and the point setters do not run while the source is held.
    std::vector<ArrowGeometry> arrows;
    {
      std::lock_guard<std::recursive_mutex> theirs(source->mutex_);
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      center_ = source->center_;
      left_border_ = source->left_border_;
      right_border_ = source->right_border_;
      angle_ = source->angle_;
      for (const auto& a : source->arrows_) arrows.push_back(ArrowGeometry{a.end_point, a.start_offset});
    }
    for (const auto& a : arrows) {
      // The new index is used rather than the source's, since this box may already have arrows of
      // its own.
      const int index = add_arrow();
      set_point(index, a.end_point);
      set_arrow_start_relative(index, a.start_offset.x, a.start_offset.y);
    }
    // The position fields were assigned directly, not through setters, so the interactions and the
    // redraw have to be requested here.
    update_interactions();
    needs_redraw();
  }
  if (flags & kCopyTextAndAttachments) {
    // Passing through set_text means that a '{' still present in the source's text is evaluated
    // again, this time with this box's own core. The attachment fields below are plain
    // assignments.
    set_text(source->get_text());
    std::lock_guard<std::recursive_mutex> theirs(source->mutex_);
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    recording_duration_msecs_ = source->recording_duration_msecs_;
    recording_filename_ = source->recording_filename_;
    image_filename_ = source->image_filename_;
    image_rotation_ = source->image_rotation_;
    image_exif_rotation_ = source->image_exif_rotation_;
    image_width_ = source->image_width_;
    image_height_ = source->image_height_;
    detail_image_texture_ = source->detail_image_texture_;
  }
  if (flags & kCopyStyle) {
    // The other bits are masked out, so the base class sees only the style request and not the
    // geometry or attachment flags handled here.
    GElement::copy_settings_from(other, flags & kCopyStyle, keys);
    set_show_arrows(source->get_show_arrows());
    set_show_border(source->get_show_border());
    set_fill_background(source->get_fill_background());
    // Must come before the text colour: set_automatic_text_color below copies color_, and would
    // pick up the old colour if this ran later.
    set_color(source->get_color());
    // The mode is copied, not just the visible colour. For an automatic source
    // get_background_color returns a derived value, and passing that to set_background_color would
    // freeze it and end the automatic mode.
    if (source->get_automatic_background_color())
      set_automatic_background_color();
    else
      set_background_color(source->get_background_color());
    {
      // Read before taking ours: the other copies lock the source first.
      const auto opacity = source->get_background_opacity();
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      background_opacity_ = opacity;
    }
    if (source->get_automatic_text_color())
      set_automatic_text_color();
    else
      set_text_color(source->get_text_color());
    set_font_base_size(source->get_font_base_size());
    set_font_magnification(source->get_font_magnification());
    set_text_outline_width(source->get_text_outline_width());
    set_text_alignment(source->get_text_alignment());
    std::lock_guard<std::recursive_mutex> theirs(source->mutex_);
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Both sizes are copied along with the mode, so a later change of mode gives the same border
    // as on the source. Interaction_NewText relies on being able to replace the mode after this
    // copy.
    border_margin_mode_ = source->border_margin_mode_;
    border_size_absolute_ = source->border_size_absolute_;
    border_size_relative_ = source->border_size_relative_;
  }
  if (flags & kCopyAttachments) {
    // Takes the recording and image fields without the text or the texture. With
    // kCopyTextAndAttachments also set, these fields are simply assigned the same values again.
    std::lock_guard<std::recursive_mutex> theirs(source->mutex_);
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    recording_filename_ = source->recording_filename_;
    recording_duration_msecs_ = source->recording_duration_msecs_;
    image_filename_ = source->image_filename_;
    image_width_ = source->image_width_;
    image_height_ = source->image_height_;
    image_exif_rotation_ = source->image_exif_rotation_;
    image_rotation_ = source->image_rotation_;
  }
}
