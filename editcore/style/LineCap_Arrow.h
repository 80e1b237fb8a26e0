#pragma once
// An arrowhead at the line's end, optionally with bars across its tip.

#include "editcore/style/LineCap.h"

class LineCap_Arrow : public LineCap {
 public:
  double length = 3;            // arrowhead length along the line, in line widths
  double width = 3;             // full arrowhead width across the line, in line widths
  double magnification = 1;     // the user's size factor
  double ortho_line_left = 0;   // length of the bar across the tip on the left, in line widths; 0 none
  double ortho_line_right = 0;  // the same on the right

  double overhang(double w) const override;
  double tip_length(double w) const override;
  double half_width(double w) const override;
  double get_magnification() const override { return magnification; }
  void set_magnification(double m) override { magnification = m; }
  int get_type() const override { return arrow; }
  void append_geometry(std::vector<GPoint>& points, const GPoint& p, const GVector& d, double w,
                       double limit) const override;
  nlohmann::json writeJson(FileVersionInfo& version) const override;
  // A "length" or "magnification" of 0 or not finite takes its default and
  // is recorded as a problem; a bar length below 0 or not finite reads as 0.
  void readJson(JsonParser& parser, CoreVersion version) override;
  bool has_default_values() const override;
};
