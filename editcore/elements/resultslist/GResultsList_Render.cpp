// GResultsList: measuring and placing the box, its polygons on the render
// workers, and drawing.

#include <cmath>

#include <clipper.hpp>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "base/core/SinglePrecision.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/elements/resultslist/GResultsListRenderData.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/FontManager.h"
#include "editcore/graphics/TextStyle.h"
#include "editcore/units/OutlineWidths.h"

namespace {

// Turns the rows into a measured box, polygons and drawn text. update_label_layout refills the
// rows, measures them and places the box; create_render_data then copies what the polygons need,
// and renderGraphics builds them from that copy without taking the list's mutex.
// take_render_results stores the finished polygons together with the position they were built for,
// and draw paints them with the text at that same position. Measuring and drawing share
// text_style, so the text drawn has the size the box was measured for.
constexpr double kResultsListArcTolerance = 40.0;
// A list without rows is as large as this text.
constexpr const char* kEmptyListSample = "Dummy t";

// The closed path of a rectangle's corners, top-left first; false when a
// corner leaves the polygon range.
bool rectangle_path(double x0, double y0, double x1, double y1, ClipperLib::Path& out) {
  // The && chain stops at the first corner out of range and leaves the later ones at 0,0, so a
  // path that came with false must be dropped.
  out.assign(4, ClipperLib::IntPoint());
  return ClipperDrawData::to_clipper(GPoint(x0, y0), out[0]) && ClipperDrawData::to_clipper(GPoint(x1, y0), out[1]) &&
         ClipperDrawData::to_clipper(GPoint(x1, y1), out[2]) && ClipperDrawData::to_clipper(GPoint(x0, y1), out[3]);
}

// The shift picks the channel of an ARGB value: 24 alpha, 16 red, 8 green, 0 blue. A byte of 0x80
// gives 128/255, about 0.502, rounded to single precision before it is widened.
double colour_channel(uint32_t argb, int shift) { return double(float((argb >> shift) & 0xFFu) / 255.0f); }

}  // namespace

TextStyle GResultsList::text_style() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  TextStyle style;
  style.size = font_base_size_ * font_magnification_;
  style.outline_width = outline_width_for_text(font_base_size_, font_magnification_);
  // Black text with a white outline is enough for measuring; draw replaces the colours with those
  // of the list.
  style.text_red = style.text_green = style.text_blue = 0;
  style.text_alpha = 1;
  style.outline_red = style.outline_green = style.outline_blue = 1;
  style.outline_alpha = 1;
  return style;
}

// Stacks the line boxes by moving each down by the heights before it and joins them. Two rows
// measured from -15 to 5 become -15 to 5 and 5 to 25, a block 40 high. Without a font manager the
// box comes back empty and line_height_ keeps its value.
BoundingBox GResultsList::measure_text_block() {
  EditCore* core = editcore();
  const std::shared_ptr<FontManager> fonts = core ? core->get_font_manager() : nullptr;
  if (!fonts) return BoundingBox();
  const TextStyle style = text_style();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  BoundingBox acc;
  if (rows_.empty()) {
    acc = fonts->getBoundingBox(nullptr, kEmptyListSample, style, nullptr);
    line_height_ = acc.height;
  } else {
    double y = 0;
    for (const Row& row : rows_) {
      BoundingBox r = fonts->getBoundingBox(nullptr, row_text(row).c_str(), style, nullptr);
      line_height_ = r.height;
      r.y += y;
      acc.add_box(r);
      y += r.height;
    }
  }
  // Makes room for the symbols by one line height on the left while the right edge stays. With a
  // line height of 20, x 0 and width 100 become x -20 and width 120.
  if (show_symbols_) {
    acc.x -= line_height_;
    acc.width += line_height_;
  }
  return acc;
}

void GResultsList::update_label_layout() {
  if (!editcore()) return;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Rows come first because their texts are what is measured. Both calls lock the mutex again,
    // which works because it is recursive.
    fill_shown_values();
    BoundingBox t = measure_text_block();
    // The centre of the text block becomes the origin of the box. A block from -20 to 100 has its
    // centre at 40, so text_offset_.x is -40 and the text starts 40 left of the list's position.
    const GPoint c(t.x + t.width / 2, t.y + t.height / 2);
    t.grow(float(font_base_size_ * font_magnification_ * 0.5));
    t.x -= c.x;
    t.y -= c.y;
    // The comparison is exact; an unchanged box ends here without moving the list or asking for a
    // redraw.
    if (t.x == box_.x && t.y == box_.y && t.width == box_.width && t.height == box_.height) return;
    drag_interaction_.grab_width = t.width;
    drag_interaction_.grab_height = t.height;
    drag_interaction_.grab_angle = 0;
    text_offset_ = GPoint(-c.x, -c.y);
    box_ = t;
    place_from_anchor();
  }
  // The redraw request reaches the user interface, which may take the
  // EditCore's mutex: never under the list's.
  needs_redraw();
}

std::shared_ptr<GElementRenderData> GResultsList::create_render_data() {
  std::vector<std::shared_ptr<GCounter>> counters;
  std::shared_ptr<GResultsListRenderData> data;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const int32_t counter = get_change_counter();
    // Against what was taken back: an earlier snapshot may be superseded unrendered.
    data = std::make_shared<GResultsListRenderData>(counter, counter != get_taken_counter());
    snapshot_counter_ = counter;
    data->position = position_;
    data->box = box_;
    data->text_offset = text_offset_;
    data->line_height = line_height_;
    data->stroke_width = float(line_width_ * line_width_magnification_);
    data->outline_width = outline_width_;
    data->font_size = font_base_size_ * font_magnification_;
    // Locking the weak pointers keeps the counters alive until their marks are read. One that is
    // gone, or is no counter, stays in the vector as null, so a mark's index remains its row's
    // index.
    for (const Row& row : rows_) counters.push_back(std::dynamic_pointer_cast<GCounter>(row.symbol_element.lock()));
  }
  // Each counter's mutex on its own, after the list's.
  for (const auto& c : counters) {
    GResultsListRenderData::Mark mark;
    if (c) {
      mark.exists = true;
      mark.shape = c->get_shape();
      mark.outline_width = c->get_outline_width();
    }
    data->marks.push_back(mark);
  }
  return data;
}

bool GResultsList::has_changed_since_render() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Compares with the last snapshot made, not the last one rendered: the answer turns false as
  // soon as create_render_data has run.
  return get_change_counter() != snapshot_counter_;
}

void GResultsList::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data,
                                  bool /*flag*/) {
  auto* snap = dynamic_cast<GResultsListRenderData*>(data.get());
  if (!snap) return;
  CrashLogContext context("GResultsLists");
  if (!snap->changed) return;
  const GPoint& P = snap->position;
  const BoundingBox& box = snap->box;
  const float lw = snap->stroke_width;
  std::shared_ptr<ClipperDrawData> target = graphics.createPolygonDrawData();
  if (!target) return;
  try {
    ClipperLib::Path frame;
    if (std::isfinite(lw) &&
        rectangle_path(P.x + box.x, P.y + box.y, P.x + box.x + box.width, P.y + box.y + box.height, frame)) {
      // Half the stroke width, in polygon units. The closed line is widened by this on both sides,
      // so a width of 4 reaches 2 inwards and 2 outwards from the box edge.
      const double delta = round_to_single(ClipperDrawData::kScale * (lw * 0.5f));
      ClipperLib::ClipperOffset offsetter(2.0, kResultsListArcTolerance);
      // The tolerance stays at 40 until delta exceeds 8,000,000 and then grows with it (16,000,000
      // gives 80), which limits the number of points in the rounded corners of very wide strokes.
      offsetter.ArcTolerance = std::max(kResultsListArcTolerance, std::fabs(delta) * 5e-6);
      offsetter.AddPath(frame, ClipperLib::jtRound, ClipperLib::etClosedLine);
      ClipperLib::Paths ring;
      offsetter.Execute(ring, delta);
      // Layers 1 and 2 here and layer 3 below are the numbers draw colours and paints, so they
      // must stay the same in both places.
      target->setPolygonsWithBorder(ring, 1, 2, "GResultsList", 1, snap->outline_width);
      // The background begins where the frame and its outline end. A stroke of 4 with an outline
      // of 1 gives an inset of 3, so a box 140 wide has a background 134 wide.
      const double b = round_to_single(lw * 0.5f + snap->outline_width);
      ClipperLib::Path inside;
      if (rectangle_path(P.x + box.x + b, P.y + box.y + b, P.x + box.x + box.width - b,
                         P.y + box.y + box.height - b, inside))
        target->setPolygonsWithBorder({inside}, 3, 4, "GResultsList::bkg", 1, snap->outline_width);
    }
    // Symbols stand in the strip that measure_text_block added: with a line height of 20, 12 left
    // of the text origin and 5 above it.
    double x = P.x + snap->text_offset.x - 0.6 * snap->line_height;
    double y = P.y + snap->text_offset.y - 0.25 * snap->line_height;
    for (size_t i = 0; i < snap->marks.size(); ++i) {
      const GResultsListRenderData::Mark& mark = snap->marks[i];
      if (!mark.exists) continue;
      // Three part numbers are set aside per row, so row 2 starts at kFirstMarkPart + 6. draw uses
      // the same formula to find the symbol again.
      GCounter::render_symbol(target, kFirstMarkPart + 3 * int32_t(i), mark.shape, mark.outline_width, x, y,
                              float(snap->font_size * 0.3), lw * 0.3f);
      y += snap->line_height;
    }
    // Assigned last, so an exception on the way leaves it empty and the list keeps its earlier
    // polygons.
    snap->draw_data = target;
  } catch (const ClipperLib::clipperException& e) {
    crash_log_message("GResultsList", std::string("clipper: ") + e.what());
  }
}

void GResultsList::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  auto* snap = dynamic_cast<GResultsListRenderData*>(data.get());
  if (!snap || !snap->changed) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Recorded even when no polygons came back: a snapshot with the same counter then counts as
  // unchanged, and a failed build is not repeated until the list changes.
  set_taken_counter(snap->change_counter);
  if (!snap->draw_data) return;
  draw_data_ = snap->draw_data;
  // The list may have moved since the snapshot. Text and press area use this position, so they
  // stay with the polygons and do not run ahead of them.
  drawn_position_ = snap->position;
  activate_interaction_.set_single_box(
      BoundingBox(drawn_position_.x + box_.x, drawn_position_.y + box_.y, box_.width, box_.height), 0.0f);
}

void GResultsList::draw(EditCoreGraphics& graphics, uint64_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const bool active = is_active();
  ElementHost* host = get_edit_core();
  if (draw_data_) {
    if (!host || host->shows_primary_unit_label(flags, active)) {
      draw_data_->setLayerColor(1, color_.to_rgba(false, flags, active));
      draw_data_->drawLayer(1);
    }
    if (!host || host->shows_alternative_unit_label(flags, active)) {
      draw_data_->setLayerColor(2, color_.to_rgba(true, flags, active));
      draw_data_->drawLayer(2);
      // Without a colour of its own the background takes the outline colour. The last argument is
      // false where the layers above pass active, so the background does not follow the active
      // state.
      const uint32_t background =
          explicit_background_ ? background_color_.to_rgba(false, flags, false) : color_.to_rgba(true, flags, false);
      // A transparent explicit background draws nothing at all.
      if (!explicit_background_ || (background >> 24) != 0) {
        draw_data_->setLayerColor(3, background);
        draw_data_->drawLayer(3);
      }
    }
    if (show_symbols_) {
      for (size_t i = 0; i < rows_.size(); ++i) {
        const auto counter = std::dynamic_pointer_cast<GCounter>(rows_[i].symbol_element.lock());
        if (counter)
          counter->draw_symbol(draw_data_, kFirstMarkPart + 3 * int32_t(i),
                               counter->get_mode() == GCounter::kModeFilledBkgColor);
      }
    }
  }
  const std::shared_ptr<FontManager> fonts = graphics.getFontManager();
  if (!fonts) return;
  TextStyle style = text_style();
  const uint32_t fill = color_.to_rgba(false, flags, active);
  const uint32_t outline = color_.to_rgba(true, flags, active);
  style.text_red = colour_channel(fill, 16);
  style.text_green = colour_channel(fill, 8);
  style.text_blue = colour_channel(fill, 0);
  style.text_alpha = colour_channel(fill, 24);
  style.outline_red = colour_channel(outline, 16);
  style.outline_green = colour_channel(outline, 8);
  style.outline_blue = colour_channel(outline, 0);
  style.outline_alpha = colour_channel(outline, 24);
  const double x = drawn_position_.x + text_offset_.x;
  double y = drawn_position_.y + text_offset_.y;
  for (const Row& row : rows_) {
    const std::string s = row_text(row);
    // Measured again to advance y by this row's own height, the same step measure_text_block used.
    const BoundingBox r = fonts->getBoundingBox(&graphics, s.c_str(), style, nullptr);
    fonts->renderString(&graphics, s.c_str(), style, 1, x, y, 1.0, 0.0);
    y += r.height;
  }
}
