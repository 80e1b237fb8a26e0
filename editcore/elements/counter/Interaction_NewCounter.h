#pragma once
// The counter tool: each press places one counter at the snapped press
// position, numbered in its group and styled like it; it follows the touch
// until the release records the step "new-counter". The first counter of an
// image without a results list brings one in the image's corner.

#include <memory>
#include <utility>

#include "editcore/interaction/Interaction_PlaceElement.h"

class GElement;

class Interaction_NewCounter : public Interaction_PlaceElement {
 public:
  Interaction_NewCounter();

  // The dialog's counter whose group, start value and style every placed
  // counter takes; empty: the prototype's alone.
  void set_template_counter(std::shared_ptr<GElement> counter) { template_counter_ = std::move(counter); }

  void touchDown(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  std::string get_debug_name() const override { return "new counter"; }

 private:
  std::shared_ptr<GElement> template_counter_;
};
