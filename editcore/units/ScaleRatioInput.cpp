#include "editcore/units/ScaleRatioInput.h"

#include <cmath>

#include "base/core/StringUtils.h"

ScaleRatioInput::ScaleRatioInput() : parser_(UnitClass::Length, true, kScaleEntryOptions) {}

void ScaleRatioInput::parse_real_text(const std::string& text) { parse_side(true, text); }

void ScaleRatioInput::parse_image_text(const std::string& text) { parse_side(false, text); }

void ScaleRatioInput::parse_side(bool real, const std::string& text) {
  parser_.reset();
  parser_.add_text(trim_whitespace(text));
  if (!parser_.find_complete_candidate()) {
    ratio_.clear_side(real);
    return;
  }
  if (parser_.is_plain_number()) {
    // The number as displayed values read it: "2.5" stays 2.5 (cutting it
    // to an integer would put every measurement 20 % off).
    const double x = parser_.get_result().number_value();
    if (!std::isfinite(x)) {
      ratio_.clear_side(real);
      return;
    }
    ratio_.set_unitless(real, x);
    return;
  }
  ratio_.set_length(real, parser_.get_result());
}
