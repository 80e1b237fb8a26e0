// GText: the snapshot, the layout and polygons built on a render worker,
// taking the results back and drawing them.

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "base/core/SinglePrecision.h"
#include "base/i18n/TranslationPool.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/ElementHost.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/elements/textbox/GTextRenderData.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/textures/AutoTexture.h"
#include "editcore/graphics/FontManager.h"
#include "editcore/style/LineCap_Arrow.h"
#include "editcore/style/LineCap_Flat.h"
#include "editcore/style/RgbaWord.h"

namespace {

// Converts the detail image's rotation, held in degrees, to the radians used for the box angle.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

using ClipPath = ClipperLib::Path;
using ClipperLib::Paths;

// The corners of rect inset by e, in the order (x, y), (x + W, y), (x + W, y + H),
// (x, y + H), turned by angle about the centre; false when one cannot be held.
bool rect_path(const BoundingBox& r, double e, double angle, ClipPath& out) {
  // The centre comes from the full rectangle, so an inset shrinks the box evenly: width 100 with e
  // = 3 gives a half width of 47. The caller must keep e below half of each side, or the corners
  // change places.
  const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  const double hw = r.width / 2 - e, hh = r.height / 2 - e;
  const double c = std::cos(angle), s = std::sin(angle);
  out.clear();
  for (const auto& [u, v] : {std::pair<double, double>{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}) {
    ClipperLib::IntPoint p;
    // A corner outside the clipping library's range ends the work with out partly filled, so the
    // path may be used only when the result is true.
    if (!ClipperDrawData::to_clipper(GPoint(cx + u * c - v * s, cy + u * s + v * c), p)) return false;
    out.push_back(p);
  }
  return true;
}

// Converts a polygon to the clipping library's integer points. As in rect_path, a false result
// leaves out incomplete.
bool to_path(const std::vector<GPoint>& points, ClipPath& out) {
  out.clear();
  for (const GPoint& g : points) {
    ClipperLib::IntPoint p;
    if (!ClipperDrawData::to_clipper(g, p)) return false;
    out.push_back(p);
  }
  return true;
}

// Combines two sets of closed polygons under the even-odd rule, where an area enclosed twice
// counts as outside. The result is built separately, so a caller may assign it to the variable it
// passed as subject.
Paths clip(const Paths& subject, const Paths& clip_paths, ClipperLib::ClipType type) {
  ClipperLib::Clipper c;
  c.AddPaths(subject, ClipperLib::ptSubject, true);
  c.AddPaths(clip_paths, ClipperLib::ptClip, true);
  Paths out;
  c.Execute(type, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  return out;
}

void set_style_colours(TextStyle& style, uint32_t fill, uint32_t outline) {
  // The text renderer takes channels from 0 to 1, so a stored 255 becomes 1.0.
  const ElementColor f = ElementColor::from_rgba_word(fill), o = ElementColor::from_rgba_word(outline);
  style.text_red = f.get_red() / 255.0;
  style.text_green = f.get_green() / 255.0;
  style.text_blue = f.get_blue() / 255.0;
  style.text_alpha = f.get_alpha() / 255.0;
  style.outline_red = o.get_red() / 255.0;
  style.outline_green = o.get_green() / 255.0;
  style.outline_blue = o.get_blue() / 255.0;
  style.outline_alpha = o.get_alpha() / 255.0;
}

// Width over height of the detail image as shown; 0 when its stored size
// gives none, so that it takes no room.
double image_ratio(int32_t width, int32_t height, int32_t rotation) {
  // Sizes can come from a file, so zero and negative values have to be caught before the division.
  if (width <= 0 || height <= 0) return 0;
  // A quarter turn swaps the sides: 4000 by 3000 gives about 1.33 upright and 0.75 at 90 or 270
  // degrees. Any other rotation is treated as upright.
  const bool turned = rotation == 90 || rotation == 270;
  return static_cast<float>(turned ? static_cast<float>(height) / static_cast<float>(width)
                                   : static_cast<float>(width) / static_cast<float>(height));
}

}  // namespace

std::string GText::placeholder_text_locked() const { return translate("editor:text:undefined-text-placeholder"); }

// Copies all that the layout needs, so renderGraphics can run on a worker without the element
// mutex. The change counter travels with the copy and returns in take_render_results, where it
// tells which state was laid out.
std::shared_ptr<GElementRenderData> GText::create_render_data() {
  // The tag text comes from the document; asked before the element mutex is taken.
  const std::string tag = get_tag_display_text();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto data = std::make_shared<GTextRenderData>(get_change_counter(), true);
  for (const auto& a : arrows_) data->arrows.push_back(ArrowGeometry{a.end_point, a.start_offset});
  data->angle = angle_;
  data->center = center_;
  data->left_border = left_border_;
  data->right_border = right_border_;
  // A relative margin scales with the shown font size: 0.5 with base size 20 and magnification 2
  // gives 20. draw makes the same choice to place the text, so the two must agree.
  data->border_size = border_margin_mode_ == margin_absolute   ? border_size_absolute_
                      : border_margin_mode_ == margin_relative ? border_size_relative_ * font_base_size_ * font_magnification_
                                                               : 12.0;
  data->stroke_width = line_width_ * line_width_magnification_;
  data->outline_width = outline_width_;
  data->show_border = show_border_;
  data->show_arrows = show_arrows_;
  data->fill_background = fill_background_;
  data->selected_arrow = selected_arrow_;
  // The name alone decides whether there is an image. With an unusable stored size the ratio is 0
  // and the image takes no height.
  data->has_image = !image_filename_.empty();
  data->image_ratio = data->has_image ? image_ratio(image_width_, image_height_, image_rotation_) : 0.0;
  data->alignment = text_alignment_;
  data->style.size = font_base_size_ * font_magnification_;
  data->style.outline_width = text_outline_width_;
  // The box's own text comes first. Without it and without an image, the tag text or else the
  // placeholder is shown centred. With an image alone the text stays empty, which renderGraphics
  // takes as an image-only box.
  if (!text_.empty()) {
    data->text = text_;
  } else if (!data->has_image) {
    data->text = tag.empty() ? placeholder_text_locked() : tag;
    data->text_is_stored = false;
    data->alignment = align_center;
  } else {
    data->text_is_stored = false;
  }
  return data;
}

// Works on the snapshot alone and leaves its results there for take_render_results. The rectangle
// has to be settled before the arrows, whose start points depend on it.
void GText::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& base, bool /*flag*/) {
  auto* data = dynamic_cast<GTextRenderData*>(base.get());
  if (!data) return;
  CrashLogContext context("GText::renderGraphics");
  const double w = data->stroke_width;
  // The borders may come in either order: 40 and -60 give a left edge of -60 and a width of 100.
  const double left = std::min(data->left_border, data->right_border);
  const double width = std::fabs(static_cast<double>(data->right_border) - data->left_border);
  const double b = data->border_size;
  const double image_h = data->image_ratio > 0 ? (width - w) / data->image_ratio : 0.0;
  const GPoint c = data->center;
  if (data->has_image && data->text.empty()) {
    // Half a line width is added above and below the image: 50 with a line of 4 gives 54.
    const double h = image_h + w;
    data->layout_rect = BoundingBox(c.x + left, c.y - h / 2, width, h);
  } else {
    std::shared_ptr<FontManager> fonts = graphics.getFontManager();
    if (!fonts) {
      crash_log_message("GText::renderGraphics", "fontManager==null");
    } else {
      CrashLogContext fit("fitParagraph");
      // The layout takes only a finite width.
      double available = width - 2 * b;
      if (!std::isfinite(available)) available = 0;
      data->text_layout = fonts->layoutText(data->text.c_str(), data->style,
                                            static_cast<TextAlignment>(data->alignment), false, available);
      const double t = image_h + data->text_layout.box.height;
      // Image, text and the two margins are stacked: 50 + 30 + 2 × 12 = 104. The box is centred on
      // its stored centre, so added text makes it grow upwards and downwards alike.
      const double h = round_to_single(t + 2 * b);
      data->layout_rect = BoundingBox(c.x + left, c.y - h / 2, width, h);
    }
  }
  // Arrow outlines.
  std::vector<std::vector<GPoint>> arrow_polygons(data->arrows.size());
  const float wf = static_cast<float>(w);
  // Each arrow keeps its slot, even if its polygon stays empty, so that indices still match
  // selected_arrow in drawTextElement.
  for (size_t i = 0; i < data->arrows.size(); ++i) {
    const GPoint s = arrow_start_point(data->arrows[i].start_offset, data->layout_rect, data->angle);
    const GPoint e = data->arrows[i].end_point;
    // Recorded before the checks below, so hidden and very short arrows have their line too and
    // arrow_lines stays parallel to the arrows.
    data->arrow_lines.push_back(ArrowLine{e, s});
    if (!data->show_arrows) continue;
    const float length = static_cast<float>(point_distance(s, e));
    // Written as a negation so that a NaN length is skipped as well. It also keeps a zero vector
    // away from normalize_vector.
    if (!(length > 10.0f)) continue;
    // Points from the tip to the start. Each cap receives the direction leading out of the arrow
    // at its own end: d at the start, -d at the tip.
    GVector d(s.x - e.x, s.y - e.y);
    normalize_vector(d);
    std::vector<GPoint>& points = arrow_polygons[i];
    LineCap_Flat().append_geometry(points, s, d, wf, length);
    LineCap_Arrow().append_geometry(points, e, -d, wf, length / 2);
  }
  data->polygon_draw_data = drawTextElement(&graphics, data->layout_rect, arrow_polygons, data->selected_arrow,
                                            data->show_border, data->angle, w, data->outline_width,
                                            data->fill_background);
}

// Builds the polygons that draw colours later, under fixed layer ids: 1 and 2 for frame and
// arrows, 3 and 4 for the background, 5 and 6 for the selected arrow. The ids must match those in
// draw.
std::shared_ptr<ClipperDrawData> GText::drawTextElement(EditCoreGraphics* graphics, const BoundingBox& rect,
                                                        const std::vector<std::vector<GPoint>>& arrows,
                                                        int selected_arrow, bool show_border, double angle,
                                                        double w, double outline_width, bool fill_background) {
  if (!graphics) {
    crash_log_message("GText::drawTextElement", "gfx==null");
    return nullptr;
  }
  ClipPath box;
  // If the box cannot be held, frame and background are left out and the arrows stay uncut.
  const bool box_ok = rect_path(rect, 0, angle, box);
  Paths united, selected;
  for (size_t i = 0; i < arrows.size(); ++i) {
    ClipPath p;
    // Skips hidden and short arrows, whose slots are empty, and those with a point out of range.
    if (arrows[i].empty() || !to_path(arrows[i], p)) continue;
    // The selected arrow is kept apart so that it can have its own colour; -1 matches no index.
    // The others are merged by union, because under the even-odd rule overlapping arrows would
    // otherwise leave holes.
    if (static_cast<int>(i) == selected_arrow)
      selected.push_back(p);
    else
      united = united.empty() ? Paths{p} : clip(united, Paths{p}, ClipperLib::ctUnion);
  }
  if (box_ok) {
    // Arrows start at the frame and never cross the text.
    if (!united.empty()) united = clip(united, Paths{box}, ClipperLib::ctDifference);
    if (!selected.empty()) selected = clip(selected, Paths{box}, ClipperLib::ctDifference);
  }
  Paths frame_and_arrows = united;
  // The frame's offset stays far within the clipping library's range.
  constexpr double kMaxOffset = 1e15;
  // A closed line is widened to both sides, so half the line width is enough: a width of 4 reaches
  // 2 outside the rectangle and 2 inside.
  if (show_border && box_ok && w > 0 && w / 2 * ClipperDrawData::kScale <= kMaxOffset) {
    // The arguments are the miter limit and the arc tolerance. The joins are round, so the second
    // is the one that matters here, measured in the scaled integer units.
    ClipperLib::ClipperOffset offset(2.0, 40.0);
    offset.AddPath(box, ClipperLib::jtRound, ClipperLib::etClosedLine);
    Paths frame;
    offset.Execute(frame, w / 2 * ClipperDrawData::kScale);
    // Joining the frame with the arrows gives them one common outline, without a seam where an
    // arrow meets the box.
    frame_and_arrows = united.empty() ? frame : clip(frame, united, ClipperLib::ctUnion);
  }
  std::shared_ptr<ClipperDrawData> draw_data = graphics->createPolygonDrawData();
  // A null result is passed on, and draw then leaves the polygons out.
  if (!draw_data) return nullptr;
  if (fill_background) {
    const float e = show_border ? static_cast<float>(w / 2 + outline_width) : 0.0f;
    ClipPath background;
    // A box too small for the inset gets no background, since its corners would turn inside out.
    if (2 * e < rect.width && 2 * e < rect.height && rect_path(rect, e, angle, background)) {
      std::ostringstream line;
      line << "GText (L1090)\ntextRegion: " << rect.x << " " << rect.y << " " << rect.width << " " << rect.height
           << "\nb:" << e << " center: " << rect.x + rect.width / 2 << ";" << rect.y + rect.height / 2
           << "\nrot:" << angle << "\n";
      // Has to stay alive through the next call, so that a crash in there is logged with this
      // geometry.
      CrashLogContext context(line.str());
      draw_data->setPolygonsWithBorder(Paths{background}, 3, 4, "GText::bkg", 1, outline_width);
    }
  }
  if (!frame_and_arrows.empty())
    draw_data->setPolygonsWithBorder(frame_and_arrows, 1, 2, "arrows", 1, outline_width);
  if (!selected.empty()) draw_data->setPolygonsWithBorder(selected, 5, 6, "selected-arrow", 1, outline_width);
  return draw_data;
}

// Moves the worker's results into the element, which leaves the render data without them; it can
// be taken only once. Interaction areas are updated under the same lock, so clicks and drawing use
// the same rectangle.
void GText::take_render_results(std::shared_ptr<GElementRenderData>& base) {
  auto* data = dynamic_cast<GTextRenderData*>(base.get());
  if (!data) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  polygon_draw_data_ = std::move(data->polygon_draw_data);
  text_layout_ = std::move(data->text_layout);
  layout_rect_ = data->layout_rect;
  arrow_lines_ = std::move(data->arrow_lines);
  // The angle these polygons were built with. draw uses it instead of angle_, which may have
  // changed since the snapshot, so text and image stay aligned with the frame.
  layout_angle_ = data->angle;
  set_taken_counter(data->change_counter);
  // The click areas and grab rectangles follow the new layout.
  const GPoint l(layout_rect_.x + layout_rect_.width / 2, layout_rect_.y + layout_rect_.height / 2);
  activate_.set_single_box(layout_rect_, angle_);
  edit_text_.set_single_box(layout_rect_, angle_);
  move_drag_.grab_width = layout_rect_.width;
  move_drag_.grab_height = layout_rect_.height;
  move_drag_.grab_angle = angle_;
  (void)l;
  // Border handles: 3 display millimetres wide, as high as the box.
  const EditCore* core = dynamic_cast<const EditCore*>(get_edit_core());
  // Without graphics, millimetres cannot be converted, and the border handles keep their earlier
  // size.
  if (core && core->get_graphics()) {
    const float width = static_cast<float>(core->get_graphics()->convertLength_DisplayMMToNorm(border_handle_width_mm_));
    for (Interaction_DragRectangle* d : {&left_drag_, &right_drag_}) {
      d->grab_width = width;
      d->grab_height = layout_rect_.height;
      d->grab_angle = 0;
    }
  }
}

void GText::place_play_button_locked(EditCoreGraphics& graphics) {
  // Shown only on an interactive canvas, never in exported pictures.
  if (!graphics.is_interactive() || !is_safe_attachment_name(recording_filename_)) {
    play_button_.set_hidden(true);
    return;
  }
  const BoundingBox& r = layout_rect_;
  const double w = line_width_ * line_width_magnification_;
  const double mm3 = graphics.convertLength_DisplayMMToNorm(3.0), mm8 = graphics.convertLength_DisplayMMToNorm(8.0);
  // Half the box width, held between 3 and 8 millimetres: a box 10 wide gets 5, one 4 wide gets 3,
  // one 30 wide gets 8. The lower limit keeps the button easy to hit on a narrow box.
  const double size = std::max(mm3, std::min(mm8, r.width / 2));
  // Just above the top edge, its right side flush with the frame line's outer edge.
  const double u = r.width / 2 + w / 2 - size / 2;
  const double v = -r.height / 2 - w / 2 - outline_width_ - std::min(mm3, w + 0.03 * size) - size / 2;
  // The offset turns with the box, so the button stays at the same corner of a rotated frame.
  const double a = layout_angle_, c = std::cos(a), s = std::sin(a);
  play_button_.set_center(GPoint(r.x + r.width / 2 + u * c - v * s, r.y + r.height / 2 + u * s + v * c));
  // The reach is the size; the disc drawn has half of it as its radius.
  play_button_.set_radius(size);
  play_button_.set_hidden(false);
}

// Draws the last results taken, which can be older than the element's current state, while colours
// and selection are read fresh on each call. The order sets what covers what: selected arrow,
// frame and arrows, background, text, then the image.
void GText::draw(EditCoreGraphics& graphics, uint64_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ElementHost* host = get_edit_core();
  const bool active = is_active();
  // With an arrow selected, only that arrow is highlighted and the box keeps its plain colours.
  const bool highlighted = active && selected_arrow_ == -1;
  // Without a host both kinds of layer are drawn.
  auto primary = [&](bool on) { return !host || host->shows_primary_unit_label(flags, on); };
  auto alternative = [&](bool on) { return !host || host->shows_alternative_unit_label(flags, on); };
  const double w = line_width_ * line_width_magnification_;
  const BoundingBox& r = layout_rect_;
  const double a = layout_angle_;
  // Null before the first results arrive and after readJson has dropped the old ones.
  if (polygon_draw_data_) {
    // Without a fill the background colour stays 0, which is fully transparent.
    uint32_t background = 0;
    if (fill_background_) {
      const uint32_t rgba =
          automatic_background_color_ ? text_color_.to_rgba(true, flags, false) : background_color_.to_rgba(false, flags, false);
      background = rgba_with_alpha_unless_none(rgba, background_opacity_);
    }
    const auto layer = [&](int id, uint32_t colour) {
      polygon_draw_data_->setLayerColor(id, colour);
      polygon_draw_data_->drawLayer(id);
    };
    if (selected_arrow_ != -1) {
      if (primary(true)) layer(5, color_.to_rgba(false, flags, true));
      if (alternative(true)) layer(6, color_.to_rgba(true, flags, true));
    }
    if (primary(highlighted)) layer(1, color_.to_rgba(false, flags, highlighted));
    if (alternative(highlighted)) layer(2, color_.to_rgba(true, flags, highlighted));
    if (alternative(highlighted)) {
      // Drawn after the frame but covers none of its line, because drawTextElement inset it by
      // half the line and the outline.
      layer(3, background);
      // Without a frame the background shows its own outline; otherwise layer 2 already outlines
      // the box.
      if (!show_border_) layer(4, color_.to_rgba(true, flags, highlighted));
    }
  }
  // The text block's top-left corner, in the box frame from the box centre.
  std::shared_ptr<FontManager> fonts = graphics.getFontManager();
  // An image-only box has no text lines and skips this block.
  if (fonts && !text_layout_.lines.empty() && primary(active)) {
    const double b = border_margin_mode_ == margin_absolute   ? border_size_absolute_
                     : border_margin_mode_ == margin_relative ? border_size_relative_ * font_base_size_ * font_magnification_
                                                              : 12.0;
    const double ratio = image_filename_.empty() ? 0.0 : image_ratio(image_width_, image_height_, image_rotation_);
    const double image_h = ratio > 0 ? (r.width - w) / ratio : 0.0;
    // Width 100 and margin 12 give u = -38. With an image height of 50 and a text height of 30, v
    // is 25 - 15 = 10, so in a box 104 high the text ends at 40, which leaves the margin of 12 to
    // the lower edge at 52.
    const double u = b - r.width / 2, v = image_h / 2 - text_layout_.box.height / 2;
    const double c = std::cos(a), s = std::sin(a);
    const double lx = r.x + r.width / 2, ly = r.y + r.height / 2;
    TextStyle style;
    style.size = font_base_size_ * font_magnification_;
    style.outline_width = text_outline_width_;
    set_style_colours(style, text_color_.to_rgba(false, flags, highlighted), text_color_.to_rgba(true, flags, highlighted));
    // The corner is turned about the box centre, and the cosine and sine are passed on so that the
    // lines turn too.
    fonts->renderLayout(&graphics, text_layout_, style, 2, lx + u * c - v * s, ly + u * s + v * c, c, s);
  }
  // Placed anew on every draw, because the millimetre sizes and the interactive check depend on
  // the graphics given.
  place_play_button_locked(graphics);
  // The detail image fills the top of the frame, over everything else.
  const double ratio = image_filename_.empty() ? 0.0 : image_ratio(image_width_, image_height_, image_rotation_);
  // Until the texture has been requested, the image's place in the layout simply stays empty.
  if (detail_image_texture_ && ratio > 0) {
    const double image_w = r.width - w, image_h = image_w / ratio;
    const double v = image_h / 2 - (r.height - w) / 2;
    const double c = std::cos(a), s = std::sin(a);
    const double x = r.x + r.width / 2 - v * s, y = r.y + r.height / 2 + v * c;
    // The texture is drawn with its unturned size and then rotated. An image to be shown 100 wide
    // and 133 high after a quarter turn is passed as 133 by 100.
    const bool turned = image_rotation_ == 90 || image_rotation_ == 270;
    // The cast gives null for any other kind of graphics, or if no shared pointer owns this one.
    const auto gl = std::dynamic_pointer_cast<EditCoreGraphics_OpenGLES2>(graphics.weak_from_this().lock());
    detail_image_texture_->draw(gl, x, y, turned ? image_h : image_w, turned ? image_w : image_h,
                                static_cast<float>(image_rotation_ * kDegree + a), 1.0f, 0.0f, 1.0f, 1.0f);
  }
}
