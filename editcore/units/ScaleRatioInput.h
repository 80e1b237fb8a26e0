#pragma once
// The scale ratio behind the scale entry of a background image, with the
// parser that reads the two typed sides.

#include <string>

#include "editcore/units/DimensionInputParser.h"
#include "editcore/units/ScaleRatio.h"

class ScaleRatioInput {
 public:
  // 1 : 1.
  ScaleRatioInput();

  // Reads the text typed for the real side: a bare number or a length;
  // anything else makes the side invalid and keeps its number.
  void parse_real_text(const std::string& text);
  // The same for the image side.
  void parse_image_text(const std::string& text);

  // Replaces the ratio as a whole (a value shown before anything is typed).
  void set_ratio(const ScaleRatio& ratio) { ratio_ = ratio; }
  // The ratio as typed so far.
  const ScaleRatio& ratio() const { return ratio_; }

 private:
  void parse_side(bool real, const std::string& text);

  ScaleRatio ratio_;
  DimensionInputParser parser_;
};
