/*
 * Holds the colours, pattern, subdivisions and unit distance of a blank canvas, stores them as
 * JSON and draws them. Each setter opens its undo step before it touches a field and then tells
 * the step whether the value changed. Reading opens no undo step and writes straight into the
 * fields. With the grid pattern on, draw hands the fields and the view's scale to CanvasGrid,
 * which picks the lines; the border follows, whatever the pattern.
 */
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/core/CrashLog.h"
#include "base/enums/EnumNames_Drawing.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/undo/UndoOp.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/backgrounds/BackgroundJsonNulls.h"
#include "editcore/graphics/backgrounds/BackgroundOwner.h"
#include "editcore/graphics/backgrounds/CanvasGrid.h"
#include "editcore/units/DimensionInputOptions.h"
#include "editcore/units/DimensionInputParser.h"

namespace {

constexpr const char* kCanvasWhere = "GLBackgroundImage_Canvas::readJson";

// A length with its unit: a bare number gives no scale.
constexpr DimensionInputOptions kUnitDistanceOptions{true, false, false, 128};

// Colours beyond 32 bits would wrap into another colour: a wrong type, like a
// negative one. A null colour takes the preset's with a note.
void read_color(JsonParser& parser, const char* name, uint32_t& slot) {
  // The slot's present colour is also the default, so the preset has to be applied before this
  // runs.
  uint64_t value = slot;
  if (!parser.read_uint64(value, name, false, uint64_t(slot))) return;
  if (value > 0xFFFFFFFFu) {
    parser.add_error(JsonParser::kind_wrong_type, name);
    return;
  }
  slot = static_cast<uint32_t>(value);
}

int32_t clamp_subdivisions(int64_t n) {
  return static_cast<int32_t>(std::clamp<int64_t>(n, 0, GLBackgroundImage_Canvas::kMaxSubdivisions));
}

}  // namespace

// A new canvas takes the table colours of the white preset, not the custom black that the scheme's
// own field defaults describe.
GLBackgroundImage_Canvas::GLBackgroundImage_Canvas() { scheme_.set_preset(CanvasPreset::white); }

DisplayedValue GLBackgroundImage_Canvas::unset_unit_distance() {
  DisplayedValue v;
  v.unit_class = UnitClass::Length;
  return v;
}

BoundingBox GLBackgroundImage_Canvas::get_extent() const { return BoundingBox(-10000, -10000, 20000, 20000); }

BoundingBox GLBackgroundImage_Canvas::get_content_area() const { return BoundingBox(-1000, -1000, 1000, 1000); }

// The format doubles as the mark that a distance is set; writeJson makes the same test before it
// stores the member.
bool GLBackgroundImage_Canvas::has_implicit_dpi() const {
  return unit_distance_.string_format != DisplayedValueStyle::Undefined;
}

// The unit distance is the length of one coarse grid cell, so dividing by the cell's image units
// gives the length of one unit. If a cell were 125 units wide, 250 mm would give 2 mm.
DimensionValue GLBackgroundImage_Canvas::get_implicit_unit_length() const {
  DimensionValue v = unit_distance_.to_value();
  v.divide_by(kGridUnit);
  return v;
}

void GLBackgroundImage_Canvas::set_preset(CanvasPreset preset) {
  UndoOp op = begin_undo_step(*this, "bkg:canvas:preset");
  op.set_changed(scheme_.set_preset(preset));
}

// Changing one colour turns the preset into custom and keeps the other two colours. Setting the
// colour that is already there returns first, so the preset keeps its name and no change is
// reported.
bool GLBackgroundImage_Canvas::store_color(uint32_t& slot, uint32_t argb) {
  if (slot == argb) return false;
  slot = argb;
  scheme_.preset = CanvasPreset::custom;
  return true;
}

void GLBackgroundImage_Canvas::set_clear_color(uint32_t argb) {
  UndoOp op = begin_undo_step(*this, "bkg:canvas:clear-color");
  op.set_changed(store_color(scheme_.clear_color, argb));
}

void GLBackgroundImage_Canvas::set_coarse_grid_color(uint32_t argb) {
  UndoOp op = begin_undo_step(*this, "bkg:canvas:coarse-color");
  op.set_changed(store_color(scheme_.coarse_grid_color, argb));
}

void GLBackgroundImage_Canvas::set_fine_grid_color(uint32_t argb) {
  UndoOp op = begin_undo_step(*this, "bkg:canvas:fine-color");
  op.set_changed(store_color(scheme_.fine_grid_color, argb));
}

void GLBackgroundImage_Canvas::set_pattern(CanvasPattern pattern) {
  UndoOp op = begin_undo_step(*this, "bkg:canvas:pattern");
  const bool changed = pattern != pattern_;
  pattern_ = pattern;
  op.set_changed(changed);
}

void GLBackgroundImage_Canvas::set_num_subdivisions(int32_t n) {
  UndoOp op = begin_undo_step(*this, "bkg:canvas:grid-subdivisions");
  // Clamped before the comparison, so that asking for more than the limit when already at the
  // limit is no change. A negative number becomes 0, which drawing treats as 1.
  n = clamp_subdivisions(n);
  const bool changed = n != subdivisions_;
  subdivisions_ = n;
  op.set_changed(changed);
}

// A complete, usable length is stored and gives the owner an implicit reference; other text clears
// the distance and removes the reference. The owner passed in may be null, and then only the field
// changes. The undo step doesn't use this parameter but the owner the canvas is attached to.
void GLBackgroundImage_Canvas::set_unit_distance(BackgroundOwner* owner, const std::string& text) {
  UndoOp op = begin_undo_step(*this, "bkg:canvas:bkg-unit-distance");
  DimensionInputParser input(UnitClass::Length, true, kUnitDistanceOptions);
  input.add_text(text);
  if (input.find_complete_candidate()) {
    const DisplayedValue typed = input.get_result();
    const DimensionValue value = typed.to_value();
    // Zero is refused as well, because a coarse cell of no length gives the canvas no scale.
    if (!value.undefined && !value.illegal && value.value != 0) {
      const bool changed = typed != unit_distance_;
      if (changed) unit_distance_ = typed;
      // A missing reference is added even when the same length is typed again, while the update
      // runs only for a new one. The field is set before both calls, so an owner that reads the
      // canvas back gets the new length.
      if (owner && !owner->has_implicit_reference()) owner->add_implicit_reference();
      if (owner && changed) owner->update_implicit_reference();
      op.set_changed(changed);
      return;
    }
  }
  const DisplayedValue unset = unset_unit_distance();
  const bool changed = unit_distance_ != unset;
  unit_distance_ = unset;
  if (owner) owner->remove_implicit_reference();
  op.set_changed(changed);
}

VNResult<void> GLBackgroundImage_Canvas::readJson(JsonParser& parser, const Path&, BkgImageLoadMode) {
  auto background = parser.enter("background");
  if (!background) return {};

  std::unique_ptr<JsonParserScope> color;
  // A null "color" isn't entered and so ends in the else branch like an absent one, with the white
  // preset.
  if (!background_member_is_null(parser, "color")) color = parser.enter_optional("color");
  if (color) {
    std::string name = "white";
    parser.read_string(name, "preset", "white");
    scheme_.set_preset(enum_from_string(enum_names::canvas_preset(), name, CanvasPreset::white));
    // Each colour overrides just its own slot of the preset. Unlike store_color, this leaves the
    // preset's name as read, even when a colour differs from the table.
    read_color(parser, "clear-color", scheme_.clear_color);
    read_color(parser, "coarse-grid-color", scheme_.coarse_grid_color);
    read_color(parser, "fine-grid-color", scheme_.fine_grid_color);
    // Leaves "color" here, since the members read next belong to "background" and would be looked
    // up in the wrong object.
    color.reset();
  } else {
    scheme_.set_preset(CanvasPreset::white);
  }

  if (parser.has_member("unit-distance") && !background_member_is_null(parser, "unit-distance")) {
    if (auto distance = parser.enter_optional("unit-distance")) {
      // Starts from an unset value, so that nothing of the earlier distance can remain in the new
      // one.
      DisplayedValue v = unset_unit_distance();
      v.readJson(parser, current_file_format_version());
      unit_distance_ = v;
    }
  } else {
    unit_distance_ = unset_unit_distance();
  }

  parser.read_enum(pattern_, "pattern", false, std::optional(CanvasPattern::grid), enum_names::canvas_pattern());

  // Read wide, so that numbers beyond 32 bits clamp instead of wrapping.
  int64_t n = kDefaultSubdivisions;
  std::unique_ptr<JsonParserScope> layout;
  if (!background_member_is_null(parser, "layout")) layout = parser.enter_optional("layout");
  if (layout) parser.read_int64(n, "num-subdivisions", false, int64_t(kDefaultSubdivisions));
  layout.reset();
  subdivisions_ = clamp_subdivisions(n);
  // The comparison is made in 64 bits and so notices any clamping. The number is only logged;
  // reading still succeeds with the clamped count.
  if (subdivisions_ != n)
    crash_log_message(kCanvasWhere,
                      "num-subdivisions clamped: " + std::to_string(n) + " -> " + std::to_string(subdivisions_));
  return {};
}

nlohmann::json GLBackgroundImage_Canvas::writeJson(FileVersionInfo&) const {
  // The three colours are written even for a named preset, and on reading they take precedence
  // over the table.
  nlohmann::json out = {{"class", "canvas"},
                        {"color",
                         {{"preset", enum_to_string(enum_names::canvas_preset(), scheme_.preset)},
                          {"clear-color", scheme_.clear_color},
                          {"coarse-grid-color", scheme_.coarse_grid_color},
                          {"fine-grid-color", scheme_.fine_grid_color}}}};
  // These members are left out when they equal what readJson assumes for an absent one. The
  // defaults in both methods must stay the same, or a saved canvas would come back different.
  if (unit_distance_.string_format != DisplayedValueStyle::Undefined) out["unit-distance"] = unit_distance_.writeJson();
  if (pattern_ != CanvasPattern::grid) out["pattern"] = enum_to_string(enum_names::canvas_pattern(), pattern_);
  if (subdivisions_ != kDefaultSubdivisions) out["layout"] = {{"num-subdivisions", subdivisions_}};
  return out;
}

void GLBackgroundImage_Canvas::draw(EditCoreGraphics* graphics) {
  if (!graphics) return;
  const BoundingBox extent = get_extent();
  if (pattern_ == CanvasPattern::grid) {
    CanvasGrid::Input in;
    in.visible = graphics->get_visible_image_rect();
    in.extent = extent;
    in.grid_unit = kGridUnit;
    in.subdivisions = subdivisions_;
    // CanvasGrid replaces 0 by 1 in the same way; both must agree, or the fade would be worked out
    // for another spacing than the one drawn.
    const int32_t n = subdivisions_ <= 0 ? 1 : subdivisions_;
    in.fine_mm = graphics->convertLength_NormToDisplayMM(kGridUnit / static_cast<double>(n));
    in.px2 = graphics->convertLength_NormToPixels(2.0);
    in.interactive = graphics->is_interactive();
    in.fine_color = scheme_.fine_grid_color;
    in.coarse_color = scheme_.coarse_grid_color;
    // The fine pass comes first, so coarse lines are painted over it where they cross. A view that
    // lies between two lines can leave a pass without points, which is not sent.
    for (const CanvasGrid::Pass& pass : CanvasGrid::compute(in))
      if (!pass.points.empty()) graphics->drawLineSegments(pass.points, pass.color);
  }
  // Square caps close the corners.
  const double width = graphics->convertLength_DisplayMMToNorm(0.5);
  // The points come in pairs, one pair for each side, hence the step of two below. The width is
  // converted from 0.5 display millimetres at every draw, so the border looks equally thick at any
  // zoom.
  const std::vector<GPoint> border = CanvasGrid::border(extent);
  for (size_t k = 0; k + 1 < border.size(); k += 2)
    graphics->drawThickLine(scheme_.coarse_grid_color, 1, border[k], border[k + 1], width);
}
