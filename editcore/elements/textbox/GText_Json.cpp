// GText: the "textbox" object of the annotation file, the first format version included.

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Values.h"
#include "base/json/JsonParser.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/fileformat/FileVersionInfo.h"

namespace {

// Bits of the flags argument, so 0x3 asks writeJson for both parts. readJson tests only the
// geometry bit: with it clear, position, arrows, text and attachments keep their values while the
// style is still read.
constexpr uint32_t kJsonGeometry = 0x1;
constexpr uint32_t kJsonStyle = 0x2;

// A stored width, angle or coordinate that is not finite or beyond the
// range of damaged data reads as 0, as points do.
double usable(double v) { return std::isfinite(v) && std::fabs(v) <= GText::kMaxStoredValue ? v : 0.0; }

// Runs read_one inside every element of the optional array "arrows", with
// the element's required tip read already.
template <typename ReadOne>
void read_arrow_elements(JsonParser& parser, ReadOne&& read_one) {
  JsonParserScopePtr arrows = parser.enter_array_optional("arrows");
  if (!arrows) return;
  // Inside an array scope the parser's index serves as the number of elements.
  const int n = parser.current_index();
  for (int i = 0; i < n; ++i) {
    JsonParserScopePtr element = parser.enter_element(i);
    // An element that cannot be entered is skipped and the rest are still read.
    if (!element) continue;
    GPoint end(0, 0);
    parser.read(end, "end-pt", true, std::optional<GPoint>());
    // Called while the element's scope is open, so the callback can read further members of the
    // same arrow.
    read_one(end);
  }
}

}  // namespace

// Members equal to their default are mostly left out, and readJson supplies the same defaults, so
// a default changed on one side must change on the other. The mutex is held throughout, so
// geometry and style come from one state.
nlohmann::json GText::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  nlohmann::json j = GElement::writeJson(version_info, flags);
  j["class"] = "textbox";
  if (flags & kJsonGeometry) {
    j["center"] = GPoint::writeJson(center_);
    // Only the distance is stored, and readJson spreads it evenly about the centre: borders of -60
    // and 60 are written as 120 and come back as -60 and 60.
    j["width"] = static_cast<double>(right_border_ - left_border_);
    if (angle_ != 0.0f) j["angle"] = static_cast<double>(angle_);
    // The height is a result of the layout. readJson does not take it back, since the next layout
    // works it out again.
    if (flags & kJsonLayoutResults) j["height"] = layout_rect_.height;
    nlohmann::json arrows = nlohmann::json::array();
    for (const auto& a : arrows_) {
      nlohmann::json arrow = nlohmann::json::object();
      arrow["end-pt"] = GPoint::writeJson(a.end_point);
      // An offset of (0, 0) is left out, which is what the reader assumes for a missing one.
      if (a.start_offset.x != 0.0 || a.start_offset.y != 0.0)
        arrow["start-pt-relative"] = GPoint::writeJson(GPoint(a.start_offset.x, a.start_offset.y));
      arrows.push_back(std::move(arrow));
    }
    j["arrows"] = std::move(arrows);
    j["text"] = text_;
    // Names are written back as they were read, usable or not.
    if (!recording_filename_.empty())
      j["audio-recording"] = {{"recording-filename", recording_filename_},
                              {"recording-duration-msecs", recording_duration_msecs_}};
    if (!image_filename_.empty()) {
      nlohmann::json image = {{"image-filename", image_filename_},
                              {"image-width", image_width_},
                              {"image-height", image_height_}};
      // The two rotations are stored as briefly as the reader allows. EXIF 90 with rotation 90
      // writes only the first, EXIF 90 turned back to 0 writes both, and EXIF 0 with rotation 90
      // writes only image-rotation.
      if (image_exif_rotation_ != 0) image["image-exif-rotation"] = image_exif_rotation_;
      if (image_rotation_ != image_exif_rotation_) image["image-rotation"] = image_rotation_;
      j["detail-image"] = std::move(image);
    }
  }
  if (flags & kJsonStyle) {
    j["show-border"] = show_border_;
    j["show-arrows"] = show_arrows_;
    j["fill-background"] = fill_background_;
    nlohmann::json style = nlohmann::json::object();
    style["color"] = color_.writeJson();
    style["line-width"] = line_width_;
    if (!(line_width_magnification_ == 1.0)) style["line-width-magnification"] = line_width_magnification_;
    // Leaving the colour out is what marks it as automatic: readJson switches to the automatic
    // background when the member is missing. The text colour below works the same way.
    if (!automatic_background_color_) style["background-color"] = background_color_.writeJson();
    // Any opacity other than 255 raises the format version the file requires; a fully opaque box
    // does not.
    if (background_opacity_ != 255) {
      style["background-opacity"] = background_opacity_;
      version_info.set_required_version(10);
    }
    if (!automatic_text_color_) style["text-color"] = text_color_.writeJson();
    style["text-outline-width"] = text_outline_width_;
    style["font-base-size"] = font_base_size_;
    // One of the two margin members is written, never both, because readJson picks the mode by
    // whether the relative one is present.
    if (border_margin_mode_ == margin_relative)
      style["border-size-relative"] = border_size_relative_;
    else
      style["border-size-absolute"] = border_size_absolute_;
    if (!(font_magnification_ == 1.0)) style["font-magnification"] = font_magnification_;
    if (text_alignment_ != align_center) {
      const auto& names = enum_names::text_alignment();
      // A value missing from the name table is written as an empty string, so the end iterator is
      // not dereferenced.
      const auto it = names.find(text_alignment_);
      style["text-alignment"] = it == names.end() ? std::string() : it->second;
    }
    j["style"] = std::move(style);
  }
  return j;
}

// Files of the first format version have a different structure and go to their own reader.
// Otherwise the members are read in several locked stretches, with the mutex free whenever a
// colour setter is called.
bool GText::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  if (version == kFirstFormatVersion) {
    read_version1_json(parser, flags);
    return true;
  }
  GElement::readJson(parser, version, flags);
  if (flags & kJsonGeometry) {
    // The document lock is taken before the element mutex, the same order as in
    // set_playback_state.
    auto document = lock_document();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    parser.read(center_, "center", true, std::optional<GPoint>());
    double width = 0;
    parser.read(width, "width", true, std::optional<double>());
    // A damaged width becomes 0, which puts both borders on the centre.
    width = usable(width);
    left_border_ = static_cast<float>(-width / 2);
    right_border_ = static_cast<float>(width / 2);
    double angle = 0;
    parser.read(angle, "angle", 0.0);
    angle_ = static_cast<float>(usable(angle));
    arrows_.clear();
    // The selection is an index into arrows_, so it cannot outlive the old list.
    selected_arrow_ = -1;
    read_arrow_elements(parser, [&](const GPoint& end) {
      GPoint start(0, 0);
      parser.read(start, "start-pt-relative", false, std::optional<GPoint>(GPoint(0, 0)));
      // Growing the list by one makes back() the new arrow, which the next two statements fill.
      ensure_arrows_locked(arrows_.size() + 1);
      arrows_.back().end_point = end;
      arrows_.back().start_offset = GVector(start.x, start.y);
    });
    parser.read(text_, "text", std::string());
    // The audio object is optional, so the old values are cleared first; otherwise a box read
    // without one would keep its previous note.
    recording_filename_.clear();
    recording_duration_msecs_ = 0;
    if (JsonParserScopePtr audio = parser.enter_optional("audio-recording")) {
      parser.read(recording_filename_, "recording-filename", true, std::optional<std::string>());
      parser.read(recording_duration_msecs_, "recording-duration-msecs", int32_t(0));
    }
    // Cleared for the same reason as the audio note.
    image_filename_.clear();
    image_rotation_ = 0;
    if (JsonParserScopePtr image = parser.enter_optional("detail-image")) {
      parser.read(image_filename_, "image-filename", true, std::optional<std::string>());
      parser.read(image_exif_rotation_, "image-exif-rotation", int32_t(0));
      // Must follow the EXIF rotation, which is its default: a file holding only EXIF 90 gives 90
      // for both.
      parser.read(image_rotation_, "image-rotation", image_exif_rotation_);
      parser.read(image_width_, "image-width", int32_t(0));
      parser.read(image_height_, "image-height", int32_t(0));
    }
    // The polygons belong to the old geometry. draw leaves out frame and arrows until
    // take_render_results brings new ones.
    polygon_draw_data_.reset();
  }
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    parser.read(show_border_, "show-border", true);
    parser.read(show_arrows_, "show-arrows", true);
    parser.read(fill_background_, "fill-background", false);
  }
  if (JsonParserScopePtr style = parser.enter_optional("style")) {
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      if (parser.has_member("color"))
        if (JsonParserScopePtr color = parser.enter("color")) color_.readJson(parser, version);
      parser.read(line_width_, "line-width");
      parser.read(line_width_magnification_, "line-width-magnification");
      parser.read(outline_width_, "outline-width");
      // A stored outline width never survives: it follows the line width,
      // drawn by the rendering asked for at the end.
      (void)derive_outline_width_locked();
    }
    if (parser.has_member("background-color")) {
      // Starts from the current colour, read through the getter, and hands the result to the
      // setter; the block scopes keep the mutex free meanwhile.
      ElementColor c = get_background_color();
      if (JsonParserScopePtr color = parser.enter("background-color")) c.readJson(parser, version);
      set_background_color(c);
    } else {
      set_automatic_background_color();
    }
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      parser.read(background_opacity_, "background-opacity", uint8_t(255));
    }
    if (parser.has_member("text-color")) {
      ElementColor c = get_text_color();
      if (JsonParserScopePtr color = parser.enter("text-color")) c.readJson(parser, version);
      set_text_color(c);
    } else {
      {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // An automatic text colour starts from the line colour, so this has to come after "color"
        // has been read.
        text_color_ = color_;
      }
      set_automatic_text_color();
    }
    // Held to the end of the style block, and so released before update_interactions and
    // needs_redraw.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    parser.read(text_outline_width_, "text-outline-width");
    parser.read(font_base_size_, "font-base-size");
    parser.read(font_magnification_, "font-magnification", 1.0);
    parser.read_enum(text_alignment_, "text-alignment", false, std::optional<Alignment>(align_center),
                     enum_names::text_alignment());
    // The presence of the relative margin decides the mode. With neither member the margin is
    // absolute and 12.0.
    if (parser.has_member("border-size-relative")) {
      parser.read(border_size_relative_, "border-size-relative");
      border_margin_mode_ = margin_relative;
    } else {
      border_margin_mode_ = margin_absolute;
      parser.read(border_size_absolute_, "border-size-absolute", 12.0);
    }
  }
  update_interactions();
  needs_redraw();
  return true;
}

// Reads the first format version, which stores the box by its edges and has no width, angle or
// margin members. The flags are ignored and everything is read.
void GText::read_version1_json(JsonParser& parser, uint32_t /*flags*/) {
  GElement::readJson(parser, kFirstFormatVersion, 0xffffffffu);
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (JsonParserScopePtr box = parser.enter("box")) {
      double left = 0, right = 0, top = 0, bottom = 0;
      parser.read(left, "left", true, std::optional<double>());
      parser.read(right, "right", true, std::optional<double>());
      parser.read(top, "top", true, std::optional<double>());
      parser.read(bottom, "bottom", true, std::optional<double>());
      // Edges become a centre and borders relative to it: left 10 and right 110 give centre 60 and
      // borders -50 and 50. Top and bottom serve only to find the centre, because the height comes
      // from the layout.
      center_ = GPoint(usable((left + right) / 2), usable((top + bottom) / 2));
      left_border_ = static_cast<float>(usable(left - center_.x));
      right_border_ = static_cast<float>(usable(right - center_.x));
    }
    if (JsonParserScopePtr label = parser.enter("label")) parser.read(text_, "label", std::string());
  }
  if (JsonParserScopePtr style = parser.enter_optional("style")) {
    int32_t index = 0;
    // One index colours both lines and text. Without it both keep the colours they had.
    if (parser.read(index, "color-id")) {
      set_color(ElementColor::from_index(index));
      set_text_color(ElementColor::from_index(index));
    }
  }
  {
  // Taken after the colour setters have run, again with the document before the element.
  auto document = lock_document();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  border_margin_mode_ = margin_absolute;
  border_size_absolute_ = 12.0;
  arrows_.clear();
  selected_arrow_ = -1;
  // This format marks arrows hidden one by one, while the box has a single switch. The variable
  // lives outside the loop, and its value after the last arrow applies to all of them.
  bool hidden = false;
  read_arrow_elements(parser, [&](const GPoint& end) {
    ensure_arrows_locked(arrows_.size() + 1);
    arrows_.back().end_point = GPoint(usable(end.x), usable(end.y));
    parser.read(hidden, "hidden");
  });
  // The frame is always shown for these files.
  show_border_ = true;
  show_arrows_ = !hidden;
  polygon_draw_data_.reset();
  }
  // Runs with both locks released and all members in place.
  update_interactions();
  needs_redraw();
}
