/*
 * Provides measurements from the scale of the background image and draws a matching scale bar over
 * the picture. update_from_image() fetches the scale into scale_ and plane_transform_, on
 * attaching to a core, after reading and when the document asks for it; the measuring methods
 * return undefined values until that scale is usable. draw_overlay() measures a quarter of the
 * view, has the length rounded to a plain number and maps it back to image units for the bar. The
 * element has no points, interactions or drawing of its own besides that overlay.
 */
#include "editcore/elements/implicitref/GImplicitRef.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/implicitref/GImplicitRefRenderData.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/FontManager.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "editcore/units/DimensionFormat.h"
#include "editcore/units/DisplayedValue.h"
#include "editcore/units/NumberFormatting.h"

namespace {

// Written and read under this one key, so changing it would lose the setting of saved documents.
constexpr const char* kShowInExport = "show-in-exported-image";
// Drawing flags of a frame.
constexpr uint64_t kMagnifierPass = 2;
constexpr uint64_t kEditorView = 8;
// Flag bits of copy_settings_from that one implicit reference takes from another.
constexpr uint32_t kStyleBits = 2 | 4 | 8;

// Rejects NaN, infinities, zero and negative scales.
bool usable_scale(double s) { return std::isfinite(s) && s > 0; }

// Keeps the unit class, so the caller still knows what kind of quantity is undefined.
DimensionValue undefined_scale_of(UnitClass c) {
  DimensionValue v;
  v.unit_class = c;
  v.value = 0;
  v.undefined = true;
  return v;
}

DimensionValue defined(UnitClass c, double value) {
  DimensionValue v;
  v.unit_class = c;
  v.value = value;
  v.undefined = false;
  return v;
}

// The bar's text and length (millimetres) for a measured length, or nothing
// when the length cannot be shown as a bar.
struct BarText {
  std::string text;
  DimensionValue length;
};

// Rounds in the unit shown to the user, not in millimetres, so that the text is the round number.
// On false, out must not be used.
bool make_bar_text(const DimensionValue& measured, const DimensionFormat& format, BarText& out) {
  DisplayedValue shown;
  shown.set_from_value(measured, format);
  DisplayedValue rounded;
  if (shown.string_format == DisplayedValueStyle::Decimal) {
    int decimals = 1;
    const double number = GImplicitRef::round_scale_value(shown.number_value(), &decimals);
    if (!std::isfinite(number)) return false;
    rounded.unit_class = shown.unit_class;
    rounded.set_number_text(shown.unit, number);
    out.text = format_fixed_number(decimals, TrailingZerosMode::Keep, number) + " " +
               shown.unit.get_name(UnitNameStyle_TextSymbol);
  } else if (shown.string_format == DisplayedValueStyle::ImperialInterleaved) {
    // Keeps only the largest unit present and cuts off the rest: 3 feet 7 1/2 inches becomes 3
    // feet, and 7 1/2 inches becomes 7 inches. A bare fraction stays as it is.
    ImperialParts parts = shown.parse_imperial();
    if (parts.feet > 0) {
      parts.inches = 0;
      parts.numerator = 0;
      parts.denominator = 1;
    } else if (parts.inches > 0) {
      parts.numerator = 0;
      parts.denominator = 1;
    }
    rounded.unit_class = shown.unit_class;
    rounded.set_interleaved_imperial(parts);
    out.text = rounded.number_to_string(format, false, false);
  } else {
    return false;  // the invalid-value text: nothing worth a bar
  }
  // Taken from the rounded value and not from the measured one, so the bar is as long as its text
  // says.
  out.length = rounded.to_value();
  return true;
}

}  // namespace

// The NaN scale keeps is_valid() false until a background has supplied a usable one.
GImplicitRef::GImplicitRef()
    : show_in_export_(EditCorePreferences::show_implicit_reference_in_exported_image()),
      scale_(std::numeric_limits<double>::quiet_NaN()) {}

GImplicitRef::~GImplicitRef() = default;

void GImplicitRef::update_from_image() {
  auto* core = dynamic_cast<EditCore*>(get_edit_core());
  // Without a core or a background the previous scale stays in force.
  if (!core) return;
  const std::shared_ptr<GLBackgroundImage> background = core->get_background();
  if (!background) return;
  // The value whatever the flags say: an undefined length carries 0, which
  // leaves the reference invalid below.
  const double s = background->get_implicit_unit_length().value;
  scale_ = s;
  plane_transform_.set_uniform_scale(s);
  // Must follow set_uniform_scale(), so that an unusable scale ends up marked invalid.
  if (!usable_scale(s)) plane_transform_.set_valid(0, 0);
  // Sent for an unusable scale too, since measurements then turn undefined.
  core->notify_reference_changed(get_id());
}

void GImplicitRef::set_show_in_export(bool show) {
  set_undoable({"gimplicitref:show-in-export", 0}, mutex_, show_in_export_, show, kFollowNone);
}

// Finds the nearest of 1, 2, 2.5, 5, 7.5 and 10 times a power of ten, and the decimals needed to
// print it. For 37 the result is 50 with no decimals, for 0.08 it is 0.075 with three. A value
// returned unrounded leaves decimals untouched, so the caller must set it beforehand.
double GImplicitRef::round_scale_value(double value, int* decimals) {
  // Zero, negative and non-finite lengths have no nearer round number; the
  // normalising loops would never end for some of them.
  if (!std::isfinite(value) || !(value > 0)) return value;
  double v = value;
  int p = 0;
  // Brings v into the range from 1 up to, but not including, 10, with value = v * 10^p: 37 gives
  // 3.7 and p = 1, 0.08 gives 8 and p = -2.
  while (v >= 10) {
    v /= 10;
    ++p;
  }
  while (v < 1) {
    v *= 10;
    --p;
  }
  struct Candidate {
    double c;
    int k;
  };
  // k is the number of decimals c needs at p = 0. For 10 it is -1, since 10 is a 1 in the next
  // decade: 0.93 gives 10 / 10 = 1 without decimals.
  static constexpr Candidate kCandidates[] = {{1, 0}, {2, 0}, {2.5, 1}, {5, 0}, {7.5, 1}, {10, -1}};
  // Compares by ratio, not by difference: 3.7 goes to 5 (1.35) although 2.5 (1.48) is closer by
  // subtraction.
  const auto distance = [v](double c) { return v / c >= 1 ? v / c : c / v; };
  size_t best = 0;
  // This is the distance to the first candidate, 1, which is v itself, so the loop can start at
  // the second.
  double best_distance = std::min(v, 10.0);
  for (size_t i = 1; i < std::size(kCandidates); ++i) {
    const double d = distance(kCandidates[i].c);
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  const Candidate& c = kCandidates[best];
  // Dividing by an exact power of ten keeps 0.075 exactly the double of "0.075".
  const double result = p >= 0 ? c.c * std::pow(10.0, p) : c.c / std::pow(10.0, -p);
  // Each decade down needs one more decimal: 0.075 has k = 1 and p = -2, hence 3. Large numbers
  // would go below zero and are held at 0.
  if (decimals) *decimals = std::max(0, c.k - p);
  return result;
}

// ---------------------------------------------------------------- GElement_Reference

bool GImplicitRef::is_valid() const { return usable_scale(scale_) && plane_transform_.is_valid(); }

DimensionValue GImplicitRef::measure_length(const GPoint& p, const GPoint& q) const {
  if (!is_valid()) return undefined_scale_of(UnitClass::Length);
  return defined(UnitClass::Length, plane_transform_.measure_length(p, q));
}

DimensionValue GImplicitRef::measure_angle(const GPoint& p, const GPoint& q, const GPoint& r) const {
  if (!is_valid()) return undefined_scale_of(UnitClass::Angle);
  // The transform gets r before q, unlike this method's own order.
  return defined(UnitClass::Angle, plane_transform_.measure_angle(p, r, q));
}

DimensionValue GImplicitRef::measure_area(const std::vector<GPoint>& polygon) const {
  if (!is_valid()) return undefined_scale_of(UnitClass::Area);
  // Dropping the sign keeps the area from depending on the direction in which the polygon runs.
  return defined(UnitClass::Area, std::fabs(plane_transform_.measure_area(polygon)));
}

// Neither conversion checks the scale, so callers ask is_valid() first, as draw_overlay() does.
GPoint GImplicitRef::image_to_plane(double x, double y) const { return plane_transform_.image_to_plane(GPoint(x, y)); }

GPoint GImplicitRef::plane_to_image(double x, double y) const { return plane_transform_.plane_to_image(GPoint(x, y)); }

const PlaneTransform& GImplicitRef::get_plane_transform() const { return plane_transform_; }

// ---------------------------------------------------------------- GElement

std::string GImplicitRef::get_class_name() const { return "implicit-ref"; }

void GImplicitRef::setEditCore(ElementHost* host) {
  // The base call must come first, because update_from_image() looks the core up through the host.
  GElement::setEditCore(host);
  update_from_image();
}

std::shared_ptr<GElement> GImplicitRef::new_instance() const { return std::make_shared<GImplicitRef>(); }

int GImplicitRef::get_category() const { return kCategoryReference; }

void GImplicitRef::copy_settings_from(const std::shared_ptr<GElement>& other, uint32_t flags,
                                      const std::set<std::string>& keys) {
  if (other && dynamic_cast<const GImplicitRef*>(other.get())) {
    // Between two implicit references only the style bits pass: flags of 0x6fe leave 0xe, and
    // flags of 1 copy nothing.
    const uint32_t style = flags & kStyleBits;
    if (style) GElement::copy_settings_from(other, style, keys);
    return;
  }
  GElement::copy_settings_from(other, flags, keys);
}

// Does nothing, as the scale comes from the background and there are no points to move.
void GImplicitRef::apply_transform(const AffineTransform& /*transform*/) {}

void GImplicitRef::collect_interactions(std::vector<InteractionEntry>& /*entries*/) {}

bool GImplicitRef::is_reference() const { return true; }

bool GImplicitRef::can_attach_to_reference() const { return false; }

int GImplicitRef::get_num_points() const { return 0; }

void GImplicitRef::update_label_layout() {}

std::shared_ptr<GElementRenderData> GImplicitRef::create_render_data() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return std::make_shared<GImplicitRefRenderData>(get_change_counter(), get_change_counter() != get_taken_counter());
}

bool GImplicitRef::has_changed_since_render() const { return get_change_counter() != get_issued_counter(); }

void GImplicitRef::renderGraphics(EditCoreGraphics& /*graphics*/, std::shared_ptr<GElementRenderData>& data,
                                  bool /*flag*/) {
  (void)dynamic_cast<GImplicitRefRenderData*>(data.get());
}

void GImplicitRef::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  // Takes the counter stored when the data was created, so a later change still counts as not
  // rendered.
  if (auto* d = dynamic_cast<GImplicitRefRenderData*>(data.get())) set_taken_counter(d->change_counter);
}

void GImplicitRef::draw(EditCoreGraphics& /*graphics*/, uint64_t /*flags*/) {}

void GImplicitRef::draw_overlay(EditCoreGraphics& graphics, uint64_t flags) {
  // The magnifier never shows the bar. Views other than the editor's show it only when
  // show_in_export_ is set.
  if (flags & kMagnifierPass) return;
  if (!show_in_export_ && !(flags & kEditorView)) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!is_valid()) return;
  auto* core = dynamic_cast<EditCore*>(get_edit_core());
  if (!core) return;

  const BoundingBox view = graphics.get_visible_image_rect();
  const double x0 = view.x;
  const double y0 = view.y;
  const double w = view.width;
  const double h = view.height;
  double m = 0, f = 0, o = 0, b = 0;
  // An interactive view uses fixed sizes in display millimetres. Otherwise the text height is 2%
  // of the view's diagonal and the rest keeps the same proportions: a view of 300 by 400 gives a
  // text height of 10, a margin of 16.7 and a bar 2.5 thick.
  if (graphics.is_interactive()) {
    m = graphics.convertLength_DisplayMMToNorm(5);
    f = graphics.convertLength_DisplayMMToNorm(3);
    o = graphics.convertLength_DisplayMMToNorm(0.2);
    b = graphics.convertLength_DisplayMMToNorm(0.75);
  } else {
    f = std::hypot(w, h) * double(0.02f);
    m = 5 * f / 3;
    o = 0.2 * f / 3;
    b = 0.75 * f / 3;
  }

  // Aims at a quarter of the shorter side. The scale is uniform, so measuring from the origin
  // serves for the whole image.
  const double target = std::min(w, h) * 0.25;
  const DimensionValue measured = measure_length(GPoint(0, 0), GPoint(target, 0));
  const DimensionFormat format = core->get_element_prototypes().scale_bar_format;
  BarText bar;
  if (!make_bar_text(measured, format, bar)) return;

  TextStyle style;
  style.size = f;
  style.outline_width = o;
  style.text_red = style.text_green = style.text_blue = 0;
  style.text_alpha = 1;
  style.outline_red = style.outline_green = style.outline_blue = 1;
  style.outline_alpha = 1;
  if (const std::shared_ptr<FontManager> fonts = graphics.getFontManager()) {
    const BoundingBox box = fonts->getBoundingBox(&graphics, bar.text.c_str(), style, nullptr);
    // Subtracting the box width aligns the text with the right end of the bar.
    fonts->renderString(&graphics, bar.text.c_str(), style, 1, x0 + w - m - box.width, y0 + h - m, 1, 0);
  }

  const double length = bar.length.value;
  // The text is already drawn here; only the bar is left out.
  if (length == 0 || !std::isfinite(length)) return;
  const GPoint a = plane_to_image(length, 0);
  const GPoint z = plane_to_image(0, 0);
  // The distance between two mapped points cancels any offset in the transform and leaves the
  // bar's length in image units.
  const double d = std::hypot(a.x - z.x, a.y - z.y);
  const double right = x0 + w - m;
  const double top = y0 + h - m + 2 * o;
  ClipperLib::Path path(4);
  if (!ClipperDrawData::to_clipper(GPoint(right - d, top), path[0]) ||
      !ClipperDrawData::to_clipper(GPoint(right, top), path[1]) ||
      !ClipperDrawData::to_clipper(GPoint(right, top + b), path[2]) ||
      !ClipperDrawData::to_clipper(GPoint(right - d, top + b), path[3]))
    return;
  const std::shared_ptr<ClipperDrawData> drawer = graphics.createPolygonDrawData();
  if (!drawer) return;
  // Part 1 is the black bar and part 2 its white border, matching the text's colours.
  drawer->setPolygonsWithBorder({path}, 1, 2, "GImplicitRef", 1, o);
  drawer->setLayerColor(1, 0xff000000u);
  drawer->setLayerColor(2, 0xffffffffu);
  drawer->draw();
}

void GImplicitRef::draw_drag_marker(EditCoreGraphics& /*graphics*/, const GPoint& /*point*/) {}

nlohmann::json GImplicitRef::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  nlohmann::json j = GElement::writeJson(version_info, flags);
  j["class"] = get_class_name();
  // Written only when false, since readJson() takes a missing key as true.
  if (!show_in_export_) j[kShowInExport] = false;
  return j;
}

bool GImplicitRef::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  GElement::readJson(parser, version, flags);
  // The default is true whatever the preference set in the constructor, so a document without the
  // key reads the same everywhere.
  bool show = true;
  parser.read(show, kShowInExport, false, std::optional<bool>(true));
  show_in_export_ = show;
  // This class writes no scale to the document, so it is fetched again from the background;
  // without a core yet, setEditCore() does it later.
  update_from_image();
  return true;
}
