#pragma once
// A square turned by 45 degrees, centred on the end point.

#include "editcore/style/LineCap.h"

class LineCap_Square45 : public LineCap {
 public:
  double width = 3.5;        // diameter, in line widths
  double magnification = 1;  // the user's size factor

  double overhang(double w) const override;
  double tip_length(double w) const override;
  double half_width(double w) const override;
  double get_magnification() const override { return magnification; }
  void set_magnification(double m) override { magnification = m; }
  int get_type() const override { return square45; }
  void append_geometry(std::vector<GPoint>& points, const GPoint& p, const GVector& d, double w,
                       double limit) const override;
  // Raises the file's required version to 6 on every write.
  nlohmann::json writeJson(FileVersionInfo& version) const override;
  void readJson(JsonParser& parser, CoreVersion version) override;
  bool has_default_values() const override;

 private:
  // The radius for line width w, shrunk to fit limit but not below w/2.
  double radius(double w, double limit) const;
};
