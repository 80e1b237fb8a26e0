// GCircle: its object in the annotation file.

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/element/ElementHost.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/style/FillColorMode.h"
#include "editcore/units/Dimension.h"

namespace {

// Writes the circle to a JSON object and restores it from one. Flag value 1 selects points and
// segments in both directions and value 2 the written style, while the labels are handled whatever
// the flags. Reading goes in stages that build on each other: the points give the circle, its
// boundaries and arcs, then the labels are read, installed, wired and placed, and the style comes
// last because a changed colour is passed on to the labels then in place. Reading takes the mutex
// stage by stage and not for the whole call.
constexpr const char* kCircleLabelKeys[GCircle::kLabelCount] = {"label-radius", "label-area", "label-circumference",
                                                                "label-angle", "label-diameter"};

}  // namespace

nlohmann::json GCircle::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  // Held for the whole write, so that points, style and labels come from one state of the circle.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  nlohmann::json j = GElement::writeJson(version_info, flags);
  j["class"] = "circle";
  if (flags & 1) {
    j["pts"] = nlohmann::json::array(
        {GPoint::writeJson(points_[0]), GPoint::writeJson(points_[1]), GPoint::writeJson(points_[2])});
    nlohmann::json segments = nlohmann::json::array();
    // Entries are positional: entry i belongs to segment i and is read back by that index.
    for (bool enabled : segment_enabled_) segments.push_back({{"enabled", enabled}});
    j["segments"] = std::move(segments);
  }
  if (flags & 2) {
    nlohmann::json style = nlohmann::json::object();
    style["color"] = color_.writeJson();
    style["line-width"] = line_width_;
    if (line_width_magnification_ != 1) style["line-width-magnification"] = line_width_magnification_;
    MixinGElementFillColor::writeJson(j, style, version_info, flags, false, false);
    j["style"] = std::move(style);
  }
  for (int i : {kRadius, kDiameter, kArea, kCircumference, kAngle})
    j[kCircleLabelKeys[i]] = labels_[static_cast<size_t>(i)]->writeJson(version_info, flags);
  return j;
}

bool GCircle::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  UndoOp quiet = quiet_label_steps();
  GElement::readJson(parser, version, flags);
  if (flags & 1) {
    // When the array cannot be entered the old points stay, but the segments are still read and
    // everything derived is computed again.
    if (JsonParserScopePtr pts = parser.enter_array_of_size("pts", 3)) {
      std::array<GPoint, 3> p{};
      for (int i = 0; i < 3; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (JsonParserScopePtr element = parser.enter_element(i)) {
          if (!parser.read_raw(parser.current_node(), p[k])) p[k] = GPoint(0, 0);
        }
      }
      // The three points are stored under one lock, so no other thread sees a mix of old and new
      // ones.
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      for (size_t i = 0; i < 3; ++i) store_point_locked(i, p[i]);
    }
    // Starts from all enabled and not from the current state, so an object without segments
    // switches all three on.
    std::array<bool, 3> enabled{{true, true, true}};
    if (JsonParserScopePtr segments = parser.enter_array_of_size_optional("segments", 3)) {
      for (int i = 0; i < 3; ++i) {
        if (JsonParserScopePtr element = parser.enter_element(i)) {
          bool e = true;
          if (parser.current_node().is_object())
            parser.read_bool(e, "enabled", false, true);
          else
            parser.add_error(JsonParser::kind_wrong_type);
          enabled[static_cast<size_t>(i)] = e;
        }
      }
    }
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      segment_enabled_ = enabled;
    }
    // The arcs are sampled from the centre, plane points and validity, so the circle has to be
    // computed before them.
    compute_circle_from_points();
    update_segment_boundaries();
    update_outline_arcs();
  }
  {
    std::array<std::shared_ptr<Label_Dimension>, kLabelCount> read;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      // Reading works on copies of the pointers; the members change only in the locked exchange
      // further down.
      read = labels_;
    }
    for (int i : {kRadius, kDiameter, kArea, kCircumference, kAngle}) {
      const size_t k = static_cast<size_t>(i);
      // Files written before the diameter existed have none: it stays hidden.
      if (i == kDiameter && !parser.has_member(kCircleLabelKeys[i])) {
        // A new label differs from the installed one, so the exchange below puts it in place like
        // a label that was read.
        read[k] = new_label(label_types().diameter);
        read[k]->set_hidden(true);
        read[k]->set_text_color(get_color());
        continue;
      }
      const auto before = read[k];
      read_label_dimension(read[k], parser, kCircleLabelKeys[i], label_type_of(i), version, flags);
      // A value shows as reading shows it, also where none could be read, so
      // that the label is written again as it was read.
      if (read[k] != before)
        if (const auto d = read[k]->get_dimension(0)) d->set_format(d->format());
    }
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // While this counter is above zero the label listeners return at once, so the exchange is not
    // taken for user input.
    ++updating_dimensions_;
    for (size_t k = 0; k < read.size(); ++k) {
      if (read[k] == labels_[k]) continue;
      // The listener belonged to the replaced label; initLabel makes new ones for all five.
      label_listeners_[k].reset();
      read[k]->setEditCore(get_edit_core());
      labels_[k] = read[k];
    }
    // Label visibility also decides about the lines: with the diameter label hidden, no diameter
    // line is built.
    show_diameter_ = !labels_[kDiameter]->is_hidden();
    show_radius_ = !labels_[kRadius]->is_hidden();
    --updating_dimensions_;
  }
  // initLabel sets default alignments, and update_label_anchors then replaces three of them, so it
  // has to come last.
  initLabel();
  update_label_prefixes();
  update_label_anchors();
  if (JsonParserScopePtr style = parser.enter_optional("style")) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    bool have_color = false;
    ElementColor c = color_;
    if (parser.has_member("color")) {
      // Problems recorded before the colour are no reason to drop it.
      const size_t before = parser.get_problems().size();
      if (JsonParserScopePtr color = parser.enter("color")) c.readJson(parser, version);
      // The colour counts only if reading it added no problem, so a half-read colour is never
      // applied.
      have_color = parser.get_problems().size() == before;
    } else if (version == kFirstFormatVersion && parser.has_member("color-id")) {
      int32_t index = 0;
      if (parser.read_int(index, "color-id")) {
        c = ElementColor::from_index(index);
        have_color = true;
      }
    }
    // An unchanged colour is not passed on; otherwise only labels with automatic text colour
    // follow it.
    if (have_color && !(c == color_)) {
      color_ = c;
      follow_line_color(c);
      for (auto& label : labels_)
        if (label->is_automatic_text_color()) label->follow_element_color(c);
    }
    MixinGElementFillColor::readJson(parser, version, flags, FillColorMode::master, false);
    parser.read_double(line_width_, "line-width");
    parser.read_double(line_width_magnification_, "line-width-magnification");
    parser.read_double(outline_width_, "outline-width");
  }
  // A stored outline width never survives: it follows the line width.
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The rendering asked for below draws a changed width.
    (void)derive_outline_width_locked();
    update_label_clearances_locked();
  }
  needs_redraw();
  return true;
}
