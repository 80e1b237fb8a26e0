/*
 * Holds the two sides of a scale, each with a kind, a number and a length, and divides the numbers
 * to get the ratio. Setters and JSON reading store a side's data, then its kind, and then
 * recompute the overall kind, which decides validity, get_ratio and comparison. The number is kept
 * for length sides too, so the ratio needs no conversion, while side texts and JSON use the length
 * itself.
 */
#include "editcore/units/ScaleRatio.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/core/StringUtils.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/CoreVersion.h"
#include "editcore/units/DimensionFormat.h"

namespace {

// NaN counts as not 0 here, as the setters have always treated it.
bool is_nonzero(double x) { return !(x == 0); }

// Stored sides must give a usable ratio: 0, NaN and infinity are invalid.
bool is_usable(double x) { return x != 0 && std::isfinite(x); }

}  // namespace

ScaleRatio::ScaleRatio() {
  real_length_.unit_class = UnitClass::Length;
  image_length_.unit_class = UnitClass::Length;
}

double ScaleRatio::get_ratio() const {
  // The setters and readJson mark a side of 0 invalid, so the division below never meets an image
  // number of 0. For 1 cm standing for 2 m it gives 2000 / 10 = 200.
  if (kind_ == ScaleRatioKind::Invalid) return 0;
  return real_number_ / image_number_;
}

bool ScaleRatio::set_unitless(bool real, double value) {
  double& number = real ? real_number_ : image_number_;
  ScaleRatioKind& side = real ? real_kind_ : image_kind_;
  bool changed = false;
  if (!(number == value)) {  // a NaN always differs
    number = value;
    changed = true;
  }
  const ScaleRatioKind kind = is_nonzero(number) ? ScaleRatioKind::Unitless : ScaleRatioKind::Invalid;
  // Checked apart from the number: after clear_side, setting the same number again restores the
  // kind and must still report a change.
  if (side != kind) {
    side = kind;
    changed = true;
  }
  update_kind();
  return changed;
}

bool ScaleRatio::set_length(bool real, const DisplayedValue& length) {
  DisplayedValue& stored = real ? real_length_ : image_length_;
  ScaleRatioKind& side = real ? real_kind_ : image_kind_;
  bool changed = false;
  if (stored != length) {
    stored = length;
    changed = true;
  }
  // Converted even when the length is unchanged, because set_unitless may have replaced the number
  // since and left the length in place.
  const double value = stored.to_value().value;
  (real ? real_number_ : image_number_) = value;
  const ScaleRatioKind kind = is_nonzero(value) ? ScaleRatioKind::LengthRatio : ScaleRatioKind::Invalid;
  if (side != kind) {
    side = kind;
    changed = true;
  }
  update_kind();
  return changed;
}

void ScaleRatio::clear_side(bool real) {
  (real ? real_kind_ : image_kind_) = ScaleRatioKind::Invalid;
  kind_ = ScaleRatioKind::Invalid;
}

// A number against a length has no common kind and gives Invalid; two invalid sides are equal and
// give Invalid too.
void ScaleRatio::update_kind() { kind_ = real_kind_ == image_kind_ ? real_kind_ : ScaleRatioKind::Invalid; }

bool ScaleRatio::operator==(const ScaleRatio& o) const {
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case ScaleRatioKind::Unitless: return real_number_ == o.real_number_ && image_number_ == o.image_number_;
    case ScaleRatioKind::LengthRatio: return real_length_ == o.real_length_ && image_length_ == o.image_length_;
    // Reached for two invalid ratios, so an invalid ratio differs even from its own copy.
    default: return false;
  }
}

std::string ScaleRatio::side_text(bool real) const {
  // Goes by the side's own kind, not the ratio's, so a valid side keeps its text while the other
  // one is invalid.
  switch (get_kind(real)) {
    case ScaleRatioKind::Unitless: return format_decimal(get_unitless(real), 5, 0);
    case ScaleRatioKind::LengthRatio: return get_length(real).to_string(DimensionFormat());
    default: return std::string();
  }
}

std::string ScaleRatio::real_side_text() const { return side_text(true); }

std::string ScaleRatio::image_side_text() const { return side_text(false); }

nlohmann::json ScaleRatio::writeJson() const {
  nlohmann::json j = nlohmann::json::object();
  if (real_kind_ == ScaleRatioKind::LengthRatio)
    j["real-length"] = real_length_.writeJson();
  else
    j["real-unitless"] = real_number_;
  // An invalid side has no key of its own and is written as its number; a 0 is read back as
  // invalid.
  if (image_kind_ == ScaleRatioKind::LengthRatio)
    j["image-length"] = image_length_.writeJson();
  else
    j["image-unitless"] = image_number_;
  return j;
}

void ScaleRatio::read_side(JsonParser& parser, bool real) {
  const char* length_key = real ? "real-length" : "image-length";
  const char* unitless_key = real ? "real-unitless" : "image-unitless";
  double& number = real ? real_number_ : image_number_;
  ScaleRatioKind& side = real ? real_kind_ : image_kind_;
  // The length key wins when both keys are present; the unitless one is then not looked at.
  if (parser.has_member(length_key)) {
    // A member that is no object is recorded by the parser and reads as an
    // empty length, which converts to no value: the side is invalid.
    DisplayedValue length;
    length.unit_class = UnitClass::Length;
    if (auto scope = parser.enter_optional(length_key)) length.readJson(parser, current_file_format_version());
    (real ? real_length_ : image_length_) = length;
    const DimensionValue v = length.to_value();
    number = v.value;
    // An undefined conversion makes the side invalid whatever number comes with it.
    side = !v.undefined && is_usable(v.value) ? ScaleRatioKind::LengthRatio : ScaleRatioKind::Invalid;
    return;
  }
  if (!parser.has_member(unitless_key)) {
    // With neither key present the number returns to 1 and the kind from before the read remains;
    // on a newly constructed ratio that is a unitless 1.
    number = 1.0;  // the side kind stays
    return;
  }
  double x = 1.0;
  if (!parser.read_double(x, unitless_key, false, 1.0)) x = 1.0;  // wrong type: recorded, default applies
  number = x;
  side = is_usable(x) ? ScaleRatioKind::Unitless : ScaleRatioKind::Invalid;
}

void ScaleRatio::readJson(JsonParser& parser) {
  read_side(parser, true);
  read_side(parser, false);
  // Must follow both reads: read_side leaves kind_ alone, and after the first one the other side
  // still has its old kind.
  update_kind();
}
