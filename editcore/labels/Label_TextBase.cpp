/*
 * Keeps the state of a one-line text label, lays the text out beside its anchor and draws it with
 * an optional background. Setters store a value and at most flag the layout; measuring waits until
 * update_layout runs, at the latest when create_render_data takes the next snapshot.
 * renderGraphics builds the background from that snapshot alone, take_render_results moves the
 * results into the drawn_ fields, and draw paints from those fields with the colours current at
 * that moment. Colours are kept in pairs, a chosen one and an effective one, and update_colors and
 * update_background_color derive the second from the first, the parent or the text colour.
 */
#include "editcore/labels/Label_TextBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "base/core/SinglePrecision.h"
#include "base/enums/EnumNames_Values.h"
#include "base/json/JsonParser.h"
#include "editcore/element/ElementHost.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/FontManager.h"
#include "editcore/graphics/TextStyle.h"
#include "editcore/labels/Label_TextBaseRenderData.h"
#include "editcore/units/OutlineWidths.h"

namespace {

// Copying settings reacts to any of these style groups.
constexpr uint32_t kCopyTextStyle = 0x4FE;
// Writing the text label keys.
constexpr uint32_t kJsonStyle = 2;

// Doubles compare as changed when either is NaN.
bool same(double a, double b) { return a == b; }

// The result is still a double but holds only a value that single precision can represent.
double to_float(double v) { return round_to_single(v); }

// The normal of t that points to the top of the glyphs.
GVector top_normal(const GVector& t) { return GVector(t.y, -t.x); }

}  // namespace

// The initial outline width is derived from the initial font fields, so the two agree before any
// font setter runs.
Label_TextBase::Label_TextBase() { update_outline_width(); }

Label_TextBase::~Label_TextBase() = default;

// ---------------------------------------------------------------- virtual operations

void Label_TextBase::set_text_color(const ElementColor& color) {
  // The step lives until the method returns. An equal colour marks it unchanged and leaves before
  // anything is stored or announced; the other setters with a step follow the same pattern.
  UndoOp step = begin_undo_step("label:text-color", 1);
  if (!step.set_changed(color != chosen_text_color_)) return;
  chosen_text_color_ = color;
  // While the automatic colour is on, the choice is only remembered; it becomes visible once
  // set_automatic_text_color(false) runs update_colors.
  if (!automatic_text_color_) update_colors();
  emit_label_event(kEventColorsChanged);
  change_listeners().dispatch();
}

void Label_TextBase::set_automatic_text_color(bool automatic) {
  UndoOp step = begin_undo_step("label:automatic-text-color", 1);
  if (!step.set_changed(automatic != automatic_text_color_)) return;
  automatic_text_color_ = automatic;
  update_colors();
  emit_label_event(kEventColorsChanged);
  change_listeners().dispatch();
}

// ---------------------------------------------------------------- setters

void Label_TextBase::set_text(const std::string& text) {
  UndoOp step = begin_undo_step("label:set-text", 1);
  if (!step.set_changed(text != text_)) return;
  text_ = text;
  // The new text is not measured here, so width, corners and capsule describe the old text until
  // the next layout.
  layout_needed_ = true;
  needs_redraw();
  notify_changed();
  emit_label_event(kEventTextChanged);
}

void Label_TextBase::set_h_alignment(uint8_t alignment, bool record) {
  UndoOp step = begin_undo_step("label:set-h-alignment", 1);
  if (!step.set_changed(alignment != h_alignment_)) return;
  h_alignment_ = alignment;
  layout_needed_ = true;
  needs_redraw();
  // Withdraws the change from the step after the value is stored, so the alignment takes effect
  // without a history entry. It has to stay the last word on the step.
  if (!record) step.set_changed(false);
}

void Label_TextBase::set_v_alignment(uint8_t alignment, bool record) {
  UndoOp step = begin_undo_step("label:set-v-alignment", 1);
  if (!step.set_changed(alignment != v_alignment_)) return;
  v_alignment_ = alignment;
  layout_needed_ = true;
  needs_redraw();
  if (!record) step.set_changed(false);
}

void Label_TextBase::set_upright_text(bool upright) {
  UndoOp step = begin_undo_step("label:upright-text", 1);
  if (!step.set_changed(upright != upright_text_)) return;
  upright_text_ = upright;
  layout_needed_ = true;
  needs_redraw();
}

void Label_TextBase::set_background_color(const ElementColor& color) {
  UndoOp step = begin_undo_step("label:background-color", 1);
  if (!step.set_changed(color != chosen_background_color_)) return;
  chosen_background_color_ = color;
  if (!automatic_background_color_) update_background_color();
  // Needed for the automatic case, where update_background_color, which would also notify, is
  // skipped.
  notify_changed();
  emit_label_event(kEventColorsChanged);
  change_listeners().dispatch();
}

void Label_TextBase::set_automatic_background_color(bool automatic) {
  UndoOp step = begin_undo_step("label:automatic-background-color", 1);
  if (!step.set_changed(automatic != automatic_background_color_)) return;
  automatic_background_color_ = automatic;
  update_background_color();
  emit_label_event(kEventColorsChanged);
  change_listeners().dispatch();
}

void Label_TextBase::set_background_mode(uint8_t mode) {
  if (mode == background_mode_) return;
  background_mode_ = mode;
  layout_needed_ = true;
  needs_redraw();
  change_listeners().dispatch();
}

void Label_TextBase::follow_element_color(const ElementColor& color) {
  // A label with a colour of its own ignores the parent. The chosen colour is left untouched, so
  // switching the automatic mode off later brings it back.
  if (!automatic_text_color_ || color == text_color_) return;
  text_color_ = color;
  // An automatic background is derived from the text colour, so it has to be refreshed after the
  // assignment above.
  update_background_color();
  emit_label_event(kEventColorsChanged);
  change_listeners().dispatch();
}

bool Label_TextBase::set_font_base_size(double size) {
  UndoOp step = begin_undo_step("label:font-base-size", 1);
  // A NaN size differs even from a stored NaN, so it counts as a change on each call.
  if (!step.set_changed(!same(size, font_base_size_))) return false;
  font_base_size_ = size;
  // The outline width depends on the font size; this call also flags the layout, which is why no
  // separate flag is set here.
  update_outline_width();
  emit_label_event(kEventFontChanged);
  needs_redraw();
  return true;
}

bool Label_TextBase::set_font_magnification(double factor) {
  UndoOp step = begin_undo_step("label:font-magnification", 1);
  if (!step.set_changed(!same(factor, font_magnification_))) return false;
  font_magnification_ = factor;
  update_outline_width();
  emit_label_event(kEventFontChanged);
  change_listeners().dispatch();
  needs_redraw();
  return true;
}

// ---------------------------------------------------------------- colour rule

void Label_TextBase::update_colors() {
  // With the automatic colour on and no parent, the text keeps the colour it has.
  if (!automatic_text_color_) text_color_ = chosen_text_color_;
  else if (GElement* parent = get_parent()) text_color_ = parent->get_color();
  // Has to follow the text colour, because an automatic background reads it. This call sends the
  // colours event too, so listeners can receive it more than once for a single change.
  update_background_color();
  notify_changed();
  emit_label_event(kEventColorsChanged);
}

void Label_TextBase::update_background_color() {
  background_color_ = automatic_background_color_ ? text_color_.resolved(true, 0, false) : chosen_background_color_;
  notify_changed();
  emit_label_event(kEventColorsChanged);
}

void Label_TextBase::update_outline_width() {
  outline_width_ = outline_width_for_text(font_base_size_, font_magnification_);
  layout_needed_ = true;
}

void Label_TextBase::set_parent(GElement* parent) {
  // Setting the same parent again does nothing, not even a colour update.
  if (parent == get_parent()) return;
  // The base class stores the parent first, since update_colors asks get_parent() for the colour
  // to take.
  Label::set_parent(parent);
  update_colors();
}

// ---------------------------------------------------------------- copying and JSON

void Label_TextBase::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                        const std::set<std::string>& /*keys*/) {
  const auto source = std::dynamic_pointer_cast<Label_TextBase>(other);
  // The mask 0x4FE holds bits 1 to 7 and bit 10, so flags of 0x001 or 0x100 alone copy nothing,
  // while any single bit of the mask copies the whole group below.
  if (!source || !(flags & kCopyTextStyle)) return;
  // The source's effective colour becomes the chosen colour here. A copy with the automatic mode
  // off therefore looks like the source, even if the parents differ. Text, alignments, upright
  // flag and text distance are not copied.
  set_text_color(source->text_color_);
  set_automatic_text_color(source->automatic_text_color_);
  set_background_color(source->background_color_);
  set_automatic_background_color(source->automatic_background_color_);
  set_font_base_size(source->font_base_size_);
  set_font_magnification(source->font_magnification_);
  set_background_mode(source->background_mode_);
  emit_label_event(kEventFontChanged);
}

nlohmann::json Label_TextBase::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  nlohmann::json j = GElement::writeJson(version_info, flags);
  if (!(flags & kJsonStyle)) return j;
  j["text-color"] = text_color_.writeJson();
  // Flags are written only when they differ from true, the default that readJson assumes for a
  // missing key.
  if (!automatic_text_color_) j["auto-text-color"] = false;
  // An automatic background is derived from the text colour, so its colour is written only when it
  // was chosen.
  if (!automatic_background_color_) {
    j["auto-background-color"] = false;
    j["background-color"] = background_color_.writeJson();
  }
  j["background-mode"] = enum_to_string(enum_names::label_background_mode(), background_mode_);
  j["font-base-size"] = font_base_size_;
  if (font_magnification_ != 1.0) j["font-magnification"] = font_magnification_;
  if (text_distance_ != 0.1) j["text-distance"] = text_distance_;
  if (!upright_text_) j["upright-text"] = false;
  return j;
}

bool Label_TextBase::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  GElement::readJson(parser, version, flags);
  // Each flag is read into a fresh default, so that a wrong type gives the default.
  bool automatic = true;
  // The two automatic flags are stored before any colour is read, because set_text_color and
  // set_background_color apply a colour at once only while their flag is off.
  parser.read(automatic, "auto-text-color", true);
  automatic_text_color_ = automatic;
  automatic = true;
  parser.read(automatic, "auto-background-color", true);
  automatic_background_color_ = automatic;

  if (auto scope = parser.enter_optional("text-color")) {
    ElementColor c = chosen_text_color_;
    c.readJson(parser, version);
    scope.reset();
    set_text_color(c);
  }
  if (!automatic_background_color_) {
    if (auto scope = parser.enter_optional("background-color")) {
      ElementColor c = chosen_background_color_;
      c.readJson(parser, version);
      scope.reset();
      set_background_color(c);
    }
  }

  const NameTable& modes = enum_names::label_background_mode();
  uint8_t mode = background_mode_;
  // A missing key means no background, whatever mode the label had before reading.
  if (!parser.has_member("background-mode")) {
    mode = BackgroundMode_None;
  } else if (parser.current_node()["background-mode"].is_string()) {
    // A name of no mode is recorded and gives the default.
    if (!parser.read_enum(mode, "background-mode", modes)) mode = BackgroundMode_None;
  } else {
    // Null gives the default; another type is recorded and keeps the mode.
    parser.read_enum(mode, "background-mode", false, std::optional<uint8_t>(BackgroundMode_None), modes);
  }
  background_mode_ = mode;

  double size = font_base_size_;
  // Without a successful read the present size stays, unlike the magnification below, which falls
  // back to 1.
  if (parser.read(size, "font-base-size")) font_base_size_ = size;
  double magnification = 1.0;
  parser.read(magnification, "font-magnification", 1.0);
  font_magnification_ = magnification;
  double distance = text_distance_;
  if (parser.read(distance, "text-distance")) text_distance_ = distance;
  bool upright = true;
  parser.read(upright, "upright-text", true);
  upright_text_ = upright;

  // The font fields were assigned directly, without their setters, so the outline width is brought
  // up to date here. The layout flag set along with it also covers the text distance and the
  // upright flag.
  update_outline_width();
  return true;
}

// ---------------------------------------------------------------- layout

bool Label_TextBase::text_needs_flip(const GVector& direction) {
  // The angle lies between −180° and 180°. The range kept as it is spans exactly 180°, from −92.5°
  // to 87.5°, so a turned direction always lands inside it: 90° is turned to −90°, and −93° to
  // 87°. The shift of 2.5° keeps text near −90° from turning over at small changes of direction.
  const double angle = std::atan2(direction.y, direction.x);
  return angle < kFlipBelow || angle > kFlipAbove;
}

TextStyle Label_TextBase::make_text_style(uint32_t text_argb, uint32_t outline_argb) const {
  return text_style(get_font_size(), outline_width_, text_argb, outline_argb);
}

TextStyle Label_TextBase::text_style(double size, double outline_width, uint32_t text_argb, uint32_t outline_argb) {
  // Cuts one byte out of the word and scales it to 0 to 1. For 0xFF804020 the shifts 24, 16, 8 and
  // 0 give alpha 1, red 128/255 ≈ 0.50, green 64/255 ≈ 0.25 and blue 32/255 ≈ 0.13.
  const auto channel = [](uint32_t word, int shift) { return static_cast<double>((word >> shift) & 0xFF) / 255.0; };
  TextStyle style;
  style.size = size;
  style.outline_width = outline_width;
  style.text_red = channel(text_argb, 16);
  style.text_green = channel(text_argb, 8);
  style.text_blue = channel(text_argb, 0);
  style.text_alpha = channel(text_argb, 24);
  style.outline_red = channel(outline_argb, 16);
  style.outline_green = channel(outline_argb, 8);
  style.outline_blue = channel(outline_argb, 0);
  style.outline_alpha = channel(outline_argb, 24);
  return style;
}

bool Label_TextBase::set_line_clearance(double clearance) {
  if (clearance == line_clearance_) return false;
  line_clearance_ = clearance;
  layout_needed_ = true;
  needs_redraw();
  return true;
}

void Label_TextBase::set_anchor(const GPoint& position, const GVector& direction) {
  Label::set_anchor(position, direction);
  // Only flagged, so a parent can set anchor and alignments in a row and pay for one layout with
  // update_layout.
  layout_needed_ = true;
}

void Label_TextBase::update_label_layout() {
  // Forces a new layout even if no setter has flagged one.
  layout_needed_ = true;
  update_layout();
}

void Label_TextBase::update_layout() {
  if (layout_needed_) run_layout();
}

void Label_TextBase::run_layout() {
  const GPoint& p = get_anchor_position();
  const GVector& a = get_anchor_direction();
  const bool turned = upright_text_ && text_needs_flip(a);
  const GVector t_dir = turned ? -a : a;
  text_direction_ = t_dir;

  ElementHost* host = get_edit_core();
  // Without a host there is nothing to measure with. The flag stays set and the earlier origin and
  // corners remain, though the direction is already the new one.
  if (!host) return;
  const std::shared_ptr<FontManager> fonts = host->get_font_manager();
  if (!fonts) return;  // stays flagged: the next snapshot tries again

  const double font_size = get_font_size();
  const BoundingBox measured = fonts->getBoundingBox(nullptr, text_.c_str(), make_text_style(0, 0), nullptr);
  // t is the top edge of the measured box, counted from the baseline towards the bottom of the
  // glyphs, so it is negative for glyphs that rise above the baseline. The examples below use t =
  // −18 and h = 24, a box reaching from 18 above the baseline to 6 below it.
  const double t = measured.y;
  const double h = measured.height;
  const double w = measured.width;
  text_width_ = w;

  const GVector n = top_normal(t_dir);
  GPoint o = p;
  // The alignment refers to the anchor direction a, but the origin is where the text starts along
  // t_dir. Turned text with alignment 0 therefore starts at the far end and runs back to the
  // anchor. With p = (100, 50), a = (−1, 0) and w = 40 the origin is (60, 50) and the text covers
  // x from 60 to 100, the same stretch as without turning.
  switch (h_alignment_) {
    case 0:
      if (turned) o += w * a;
      break;
    case 1:
      o -= (w / 2) * t_dir;
      break;
    case 2:
      if (!turned) o -= w * a;
      break;
    default:
      break;
  }
  // For font size 24, distance 0.1 and clearance 2.5 the gap is 24 × 0.1 + 2.5 = 4.9.
  const double d = font_size * text_distance_ + line_clearance_;
  uint8_t v = v_alignment_;
  // Turning the text also reverses n. Swapping above for below then keeps the text on the same
  // side of the line.
  if (v == 5) v = turned ? 4 : 3;
  // Case 0 centres the whole box: t + h/2 = −6 puts the baseline 6 below the anchor, and the box
  // spans 12 to either side. Case 1 centres only the part above the baseline, which then lies 9
  // below. Case 3 lifts the baseline by d, and case 4 puts the top of the box d below the anchor.
  // Other values leave the baseline on the anchor.
  switch (v) {
    case 0: o += (t + h / 2) * n; break;
    case 1: o += (t / 2) * n; break;
    case 3: o += d * n; break;
    case 4: o += (t - d) * n; break;
    default: break;
  }
  // Cleared only after a successful measurement; the early returns above leave it set.
  layout_needed_ = false;
  text_origin_ = o;

  // Corners and box are relative to the anchor, while text_origin_ is absolute.
  const GPoint r(o - p);
  const double top = to_float(t - outline_width_);
  const double bottom = to_float(t + h);
  corners_[0] = r - top * n;
  corners_[1] = corners_[0] + w * t_dir;
  corners_[3] = r - bottom * n;
  corners_[2] = corners_[3] + w * t_dir;
  // One diagonal does not span a rotated box. For a square text box at 45° these two corners lie
  // on one vertical line, so the other two have to be added.
  box_ = BoundingBox::from_points(corners_[0], corners_[2]);
  box_.add_point(corners_[1]);
  box_.add_point(corners_[3]);

  // The capsule is computed only when an interaction can receive it; otherwise its fields keep
  // their previous values.
  if (!parent_edit_text_ && !own_edit_text_) return;
  // The segment runs through the middle of the text from its start edge to its end edge. Adding p
  // turns the relative corners back into image coordinates.
  capsule_p0_ = midpoint(corners_[0] + p, corners_[3] + p);
  capsule_p1_ = midpoint(corners_[1] + p, corners_[2] + p);
  capsule_radius_ = to_float(h / 2);
  pass_capsule_to_edit_text();
}

void Label_TextBase::set_own_edit_text_interaction(std::shared_ptr<Interaction_EditText> interaction) {
  // Does not flag the layout, so the interaction gets its capsule from the next layout that runs.
  own_edit_text_ = std::move(interaction);
}

// ---------------------------------------------------------------- render cycle

std::shared_ptr<GElementRenderData> Label_TextBase::create_render_data() {
  // The counter travels with the snapshot, and take_render_results reports it back as taken. A
  // change made in between leaves the two counters different.
  const int32_t counter = get_change_counter();
  // Against what was taken back: an earlier snapshot may be superseded unrendered.
  auto data = std::make_shared<Label_TextBaseRenderData>(counter, counter != get_taken_counter());
  snapshot_counter_ = counter;
  // Must come before the copies below, which would otherwise hold the position of an earlier
  // layout.
  update_layout();
  data->origin = text_origin_;
  data->direction = text_direction_;
  data->text = text_;
  data->font_size = get_font_size();
  data->outline_width = outline_width_;
  data->background_mode = background_mode_;
  data->v_alignment = v_alignment_;
  data->text_distance = text_distance_;
  return data;
}

void Label_TextBase::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data,
                                    bool /*flag*/) {
  const auto snapshot = std::dynamic_pointer_cast<Label_TextBaseRenderData>(data);
  if (!snapshot || snapshot->background_mode == BackgroundMode_None) return;
  const std::shared_ptr<FontManager> fonts = graphics.getFontManager();
  if (!fonts) return;

  TextStyle style;
  style.size = snapshot->font_size;
  style.outline_width = snapshot->outline_width;
  // Measured again from the snapshot, because the label's own text_width_ may already belong to a
  // newer text.
  const BoundingBox measured = fonts->getBoundingBox(nullptr, snapshot->text.c_str(), style, nullptr);
  const double t = measured.y;
  const double h = measured.height;
  const double w = measured.width;
  const double outline = snapshot->outline_width;

  // The distance from the baseline down to the lower edge of the rectangle. Text above its line,
  // alignment 3, stops early to stay off the line: with size 24, distance 0.1 and t + h = 6 it is
  // min(2.4, 6) = 2.4. The baseline sits 4.9 above the anchor, so 2.5 remain free.
  double bottom = 0;
  switch (snapshot->v_alignment) {
    case 1: bottom = 0.1 * h; break;
    case 3:
    case 5: bottom = std::min(snapshot->font_size * snapshot->text_distance, t + h); break;
    case 4: bottom = (t + h) - outline; break;
    default: bottom = t + h; break;
  }
  // The margin before the start and after the end of the text, a tenth of the measured height.
  const double m = to_float(0.1 * h);
  bottom = to_float(bottom);
  const double top = to_float(t - outline);

  GVector t_dir = snapshot->direction;
  // A direction that is zero or not a number would give a collapsed or invalid rectangle, so the
  // background falls back to horizontal.
  if (std::isnan(t_dir.x) || std::isnan(t_dir.y) || (t_dir.x == 0 && t_dir.y == 0)) t_dir = GVector(1, 0);
  const GVector n = top_normal(t_dir);

  std::shared_ptr<ClipperDrawData> drawer = graphics.createPolygonDrawData();
  snapshot->background_drawer = drawer;
  // The drawer is already in the snapshot at this point. Text without width, or with a NaN width,
  // which fails this test too, hands over a drawer that got no polygon here.
  if (!(w > 0) || !drawer) return;

  const GPoint o = snapshot->origin;
  const GPoint top_left = o - top * n;
  const GPoint bottom_left = o - bottom * n;
  const GPoint corners[4] = {top_left - m * t_dir, top_left + (w + m) * t_dir, bottom_left + (w + m) * t_dir,
                             bottom_left - m * t_dir};
  ClipperLib::Path rectangle(4);
  for (int i = 0; i < 4; ++i) {
    // A position that cannot be held as path coordinates gets no background.
    if (!ClipperDrawData::to_clipper(corners[i], rectangle[static_cast<size_t>(i)])) return;
  }
  // No colours are given here. draw sets them in each frame, so a colour change does not need a
  // new rectangle.
  drawer->setPolygonsWithBorder(ClipperLib::Paths{rectangle}, 1, 2, "Label_TextBase", 1, outline);
}

void Label_TextBase::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  // Render data of any other kind is not ours to take.
  const auto snapshot = std::dynamic_pointer_cast<Label_TextBaseRenderData>(data);
  if (!snapshot) return;
  // Text, position, size and background are replaced together, so a frame never mixes two
  // snapshots.
  background_drawer_ = snapshot->background_drawer;
  drawn_origin_ = snapshot->origin;
  drawn_direction_ = snapshot->direction;
  drawn_text_ = snapshot->text;
  drawn_font_size_ = snapshot->font_size;
  drawn_outline_width_ = snapshot->outline_width;
  set_taken_counter(snapshot->change_counter);
}

void Label_TextBase::draw(EditCoreGraphics& graphics, uint64_t flags) {
  const bool active = is_active_with_parent();
  ElementHost* host = get_edit_core();
  if (!host) return;
  const bool glyphs = host->shows_primary_unit_label(flags, active);
  const bool contrast = host->shows_alternative_unit_label(flags, active);
  // The background is skipped as well when neither the glyphs nor their outline are shown.
  if (!glyphs && !contrast) return;

  // A part that is not shown gets colour 0, whose alpha is 0 and so fully transparent. The outline
  // uses the contrast form of the text colour.
  const uint32_t text_argb = glyphs ? text_color_.to_rgba(false, flags, active) : 0;
  const uint32_t outline_argb = contrast ? text_color_.to_rgba(true, flags, active) : 0;
  if (background_drawer_) {
    // Layer 1 ignores the flags and the active state of the frame; layer 2 follows them.
    background_drawer_->setLayerColor(1, background_color_.to_rgba(false, 0, false));
    background_drawer_->setLayerColor(2, background_color_.to_rgba(false, flags, active));
    background_drawer_->draw();
  }
  const std::shared_ptr<FontManager> fonts = graphics.getFontManager();
  if (!fonts) return;
  // The size of the text taken with its position: a frame never reads the
  // live font, which the GUI thread may be changing.
  const TextStyle style = text_style(drawn_font_size_, drawn_outline_width_, text_argb, outline_argb);
  fonts->renderString(&graphics, drawn_text_.c_str(), style, 1, drawn_origin_.x, drawn_origin_.y,
                      drawn_direction_.x, drawn_direction_.y);
}
