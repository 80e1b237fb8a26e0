#pragma once
// A DXF sink that keeps nothing, for targets that only exercise the writers.

#include <utility>
#include <vector>

#include "editcore/element/DxfSink.h"

class NullDxfSink : public DxfSink {
 public:
  void add_lwpolyline(const std::vector<std::pair<double, double>>&, bool) override {}
  void add_line(const GPoint&, const GPoint&) override {}
  void add_arc(const GPoint&, double, double, double) override {}
};
