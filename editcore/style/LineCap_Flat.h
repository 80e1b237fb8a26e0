#pragma once
// A plain square end: the line stops at its end point.

#include "editcore/style/LineCap.h"

class LineCap_Flat : public LineCap {
 public:
  double overhang(double) const override { return 0; }
  double tip_length(double) const override { return 0; }
  // The line width itself.
  double half_width(double w) const override { return w; }
  double get_magnification() const override { return 1; }
  void set_magnification(double) override {}
  int get_type() const override { return flat; }
  void append_geometry(std::vector<GPoint>& points, const GPoint& p, const GVector& d, double w,
                       double limit) const override;
  // Always {"type": "none"}.
  nlohmann::json writeJson(FileVersionInfo& version) const override;
  // Reads nothing.
  void readJson(JsonParser& parser, CoreVersion version) override;
  bool has_default_values() const override { return true; }
};
