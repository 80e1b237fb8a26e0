/*
 * Stands in for real magnifier owners: a test sets the public fields, and the overrides return
 * them whatever index, mode or touch id they are asked with.
 */
#pragma once
// Magnifier owners for the graphics tests: an element and an interaction
// that answer a scripted direction and point.

#include "editcore/interaction/Interaction.h"
#include "editcore/support/TestElement.h"

class MagnifiedElement : public TestElement {
 public:
  MagnifierDirection get_magnifier_direction(int) const override { return direction; }
  GPoint get_display_point_ext(int index, int mode) const override {
    asked_modes.push_back(mode);
    asked_indices.push_back(index);
    return point;
  }

  MagnifierDirection direction;
  GPoint point;
  // Mutable because the const getter records each request. Both lists grow together, so entry i of
  // one belongs to entry i of the other.
  mutable std::vector<int> asked_modes;
  mutable std::vector<int> asked_indices;
};

class MagnifierInteraction : public Interaction {
 public:
  uint32_t get_category() const override { return 0; }
  TouchIdSet activate() override { return {}; }
  MagnifierDirection get_magnifier_direction(int32_t) const override { return direction; }
  GPoint get_magnifier_center(int32_t) const override { return center; }

  MagnifierDirection direction;
  GPoint center;
};
