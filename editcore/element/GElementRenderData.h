#pragma once
// A snapshot of an element for the render workers. Element classes derive
// their own with the geometry and style they copy and the results the
// worker fills in.

#include <cstdint>

class GElementRenderData {
 public:
  GElementRenderData(int32_t change_counter_, bool changed_) : change_counter(change_counter_), changed(changed_) {}
  virtual ~GElementRenderData() = default;

  // Whether the render worker first renders this snapshot in a quick pass
  // and takes its results, then in the full pass: the element shows a
  // change at once, and in full soon after.
  virtual bool prefers_immediate_rendering() const { return false; }

  int32_t change_counter;  // the element's change counter when the snapshot was taken
  bool changed;            // the element changed since the snapshot whose results were last taken back
};
