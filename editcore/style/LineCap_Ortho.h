#pragma once
// A bar across the line, centred on its end point.

#include "editcore/style/LineCap.h"

class LineCap_Ortho : public LineCap {
 public:
  double thickness = 1;      // extent along the line, in line widths
  double width = 7;          // length across the line, in line widths
  double magnification = 1;  // the user's size factor

  double overhang(double w) const override;
  double tip_length(double w) const override;
  double half_width(double w) const override;
  double get_magnification() const override { return magnification; }
  void set_magnification(double m) override { magnification = m; }
  int get_type() const override { return ortho_bar; }
  void append_geometry(std::vector<GPoint>& points, const GPoint& p, const GVector& d, double w,
                       double limit) const override;
  nlohmann::json writeJson(FileVersionInfo& version) const override;
  void readJson(JsonParser& parser, CoreVersion version) override;
  bool has_default_values() const override;
};
