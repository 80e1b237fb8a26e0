#pragma once
// A snapshot of an element for the render workers. Element classes derive
// their own with the geometry and style they copy and the results the
// worker fills in.

#include <cstdint>

class GElementRenderData {
 public:
  GElementRenderData(int32_t change_counter_, bool changed_) : change_counter(change_counter_), changed(changed_) {}
  virtual ~GElementRenderData() = default;

  // Whether the editing core should render this snapshot before queued ones.
  virtual bool prefers_immediate_rendering() const { return false; }

  int32_t change_counter;  // the element's change counter when the snapshot was taken
  bool changed;            // the element changed since the snapshot whose results were last taken back
};
