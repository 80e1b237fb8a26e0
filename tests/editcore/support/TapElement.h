#pragma once
// A test element that can be tapped: it hands out the interactions a test
// gives it, its own tap on its outline (the open polyline through its
// points), a tap on its object and the edit-text tap of its first label, as
// asked. Its activation distance is the distance from its outline (a final
// answer), or scripted answers for the two query modes; it counts the
// queries and records label activations and value entries.

#include <cstdint>
#include <memory>
#include <vector>

#include "editcore/element/ActivationDistance.h"
#include "editcore/element/GElement_WithDistance.h"
#include "editcore/interaction/Interaction_ActivateAlongPolygon.h"
#include "editcore/interaction/Interaction_ActivateObject.h"
#include "editcore/interaction/Interaction_EditText.h"
#include "editcore/support/TestElement.h"

class TapElement : public TestElement, public GElement_WithDistance {
 public:
  // Points a-b; the label line lies 20 units below them, with half width 5.
  TapElement(const GPoint& a, const GPoint& b);

  void collect_interactions(std::vector<InteractionEntry>& entries) override;
  ActivationDistance get_activation_distance(int32_t mode, const GPoint& touch) const override;
  std::shared_ptr<Label> get_label(int index) const override;
  void activate_label(int index) override;
  void request_value_entry(int index) override;
  bool is_locked(uint8_t mask) const override;
  // Distance from the outline.
  double distance_to(const GPoint& point) const override;
  // The box of the points.
  OptionalBoundingBox get_bounding_box() const override;

  // Interactions handed out first, in order (not owned).
  std::vector<Interaction*> offered;
  bool offer_outline = false;
  bool offer_object = false;
  bool offer_label = false;
  // Scripted answers of get_activation_distance by mode (1, 2); unset: the outline's.
  bool scripted_distance = false;
  ActivationDistance mode1;
  ActivationDistance mode2;
  bool value_locked = false;

  mutable int mode1_queries = 0;
  mutable int mode2_queries = 0;
  std::vector<int> label_activations;
  std::vector<int> value_entries;

  Interaction_ActivateAlongPolygon outline;
  Interaction_ActivateObject object;
  Interaction_EditText edit_text;
};
