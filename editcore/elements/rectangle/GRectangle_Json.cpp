// GRectangle: its "rectangle-measure" object in the annotation file.

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/style/FillColorMode.h"
#include "editcore/units/Dimension.h"

namespace {

const char* const kRectangleLabelKeys[4] = {"label-h", "label-v", "label-area", "label-circumference"};
// The side labels of the first format version had prefixes of their own.
const char* const kRectangleFirstPrefixes[2] = {"H:", "V:"};

// A stored coordinate that is NaN or beyond the file limit reads as 0.
double readable_coordinate(double v) {
  return std::isnan(v) || std::fabs(v) > JsonParser::kMaxPointCoordinate ? 0 : v;
}

}  // namespace

nlohmann::json GRectangle::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  nlohmann::json j = GElement::writeJson(version_info, flags);
  j["class"] = "rectangle-measure";
  if (flags & 1) {
    nlohmann::json pts = nlohmann::json::array();
    pts.push_back(GPoint::writeJson(corners_[0]));
    pts.push_back(GPoint::writeJson(corners_[2]));
    j["pts"] = std::move(pts);
    j["angle"] = angle_;
  }
  if (flags & 2) {
    nlohmann::json style = nlohmann::json::object();
    style["color"] = color_.writeJson();
    style["line-width"] = line_width_;
    if (!(line_width_magnification_ == 1.0)) style["line-width-magnification"] = line_width_magnification_;
    style["labels-within-line"] = labels_within_line_;
    MixinGElementFillColor::writeJson(j, style, version_info, flags, true, false);
    j["style"] = std::move(style);
    for (size_t i = 0; i < 4; ++i) j[kRectangleLabelKeys[i]] = labels_[i]->writeJson(version_info, flags);
  }
  return j;
}

bool GRectangle::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  const bool first_version = version == kFirstFormatVersion;
  GElement::readJson(parser, version, flags);
  if (flags & 1) {
    double angle = 0;
    parser.read_double(angle, "angle", false, 0.0);
    // An angle that is no finite number would make every corner NaN.
    if (!std::isfinite(angle)) angle = 0;
    if (JsonParserScopePtr pts = parser.enter_array_of_size("pts", 2)) {
      GPoint p[2] = {GPoint(0, 0), GPoint(0, 0)};
      for (int i = 0; i < 2; ++i) {
        if (JsonParserScopePtr entry = parser.enter_element(i)) {
          GPoint q(0, 0);
          if (!parser.read_raw(parser.current_node(), q)) q = GPoint(0, 0);
          p[i] = GPoint(readable_coordinate(q.x), readable_coordinate(q.y));
        }
      }
      set_geometry(p[0], p[1], angle);
    }
  }
  if (JsonParserScopePtr style = parser.enter_optional("style")) {
    if (parser.has_member("color")) {
      ElementColor c = get_color();
      if (JsonParserScopePtr color = parser.enter("color")) c.readJson(parser, version);
      set_color(c);
    } else if (first_version) {
      int32_t index = 0;
      if (parser.has_member("color-id") && parser.read_int(index, "color-id")) set_color(ElementColor::from_index(index));
    }
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    parser.read_double(line_width_, "line-width");
    parser.read_double(line_width_magnification_, "line-width-magnification", false, 1.0);
    parser.read_double(outline_width_, "outline-width");
    parser.read_bool(labels_within_line_, "labels-within-line", false, false);
    MixinGElementFillColor::readJson(parser, version, flags, FillColorMode::custom, false);
  }
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A read outline width never survives: it follows the line width. The
    // rendering asked for at the end draws it.
    (void)derive_outline_width_locked();
    update_line_clearances_locked();
  }
  for (size_t i = 0; i < 4; ++i) {
    JsonParserScopePtr object = parser.enter_optional(kRectangleLabelKeys[i]);
    if (!object) continue;
    std::string class_name;
    if (!parser.read_required_string(class_name, "class") || class_name != "dimension") continue;
    auto label = std::make_shared<Label_Dimension>(i == 2 ? UnitClass::Area : UnitClass::Length);
    label->readJson(parser, version, flags);
    // A master value shows as reading shows it, also where no value could be
    // read, so that the label is written again as it was read.
    if (const auto d = label->get_dimension(0)) d->set_format(d->format());
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      label->set_parent(this);
      label->setEditCore(get_edit_core());
      label->set_id(static_cast<int32_t>(i));
      label_listeners_[i].reset();
      labels_[i] = std::move(label);
    }
    initLabel();
    update_label_layout();
  }
  if (first_version) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++updating_labels_;
    labels_[0]->set_prefix_text(kRectangleFirstPrefixes[0]);
    labels_[1]->set_prefix_text(kRectangleFirstPrefixes[1]);
    --updating_labels_;
  }
  initLabel();
  update_label_types();
  update_dimensions();
  update_label_layout();
  needs_redraw();
  return true;
}
