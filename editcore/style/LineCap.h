#pragma once
// The decoration at one end of a straight measuring line. Every size is a
// multiple of the width w of the line the cap ends (image units), so a cap
// grows with its line. Caps are held through shared pointers, two per owner.

#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "editcore/fileformat/CoreVersion.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/GVector.h"

class FileVersionInfo;
class JsonParser;

class LineCap {
 public:
  // Type numbers of the concrete caps.
  enum Type { arrow = 0, ortho_bar = 1, flat = 2, square45 = 3, filled_circle = 4 };

  virtual ~LineCap();

  // How far the cap reaches beyond the end point, along the line.
  virtual double overhang(double w) const = 0;
  // How far the cap reaches back from the end point into the line.
  virtual double tip_length(double w) const = 0;
  // Half the cap's extent across the line.
  virtual double half_width(double w) const = 0;
  // The user's size factor (1 for the flat cap).
  virtual double get_magnification() const = 0;
  // Changes the user's size factor (ignored by the flat cap).
  virtual void set_magnification(double m) = 0;
  // The type number.
  virtual int get_type() const = 0;
  // Appends the outline at end point p, where d is the unit vector out of
  // the line, for line width w, reaching at most limit back along the line;
  // from the +n side to the −n side, n = (d.y, −d.x).
  virtual void append_geometry(std::vector<GPoint>& points, const GPoint& p, const GVector& d, double w,
                               double limit) const = 0;
  // The cap's JSON object: "type" and every field that differs from its default.
  virtual nlohmann::json writeJson(FileVersionInfo& version) const = 0;
  // Reads the class's own fields from the parser's current object.
  virtual void readJson(JsonParser& parser, CoreVersion version) = 0;
  // Whether every field equals its default exactly.
  virtual bool has_default_values() const = 0;

  // A new cap of the type number with default values; unknown numbers give a flat cap.
  static std::shared_ptr<LineCap> create(int type);
  // A new cap read from the parser's current object ("bar" names the ortho
  // bar in files of version 1, "ortho-bar" in later ones).
  static std::shared_ptr<LineCap> createFromJson(JsonParser& parser, CoreVersion version);
};
