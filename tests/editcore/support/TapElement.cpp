/*
 * Binds its three own interactions to one tappable segment in the constructor, and
 * collect_interactions hands them out by the test's switches. Touch queries are counted, then
 * answered from the script or by distance_to. Label activations and value entries are logged for
 * the test to inspect.
 */
#include "editcore/support/TapElement.h"

#include "editcore/geometry/LineMath.h"
#include "editcore/interaction/InteractionEntry.h"

TapElement::TapElement(const GPoint& a, const GPoint& b) {
  points = {a, b};
  outline.element = this;
  outline.closed = false;
  object.set_distance_object(this);
  add_label(kLabelTypeAny);
  // Index 0 is the label added just above. With a (0, 0) and b (100, 0) its capsule runs from (0,
  // 20) to (100, 20).
  edit_text.set_label(this, 0);
  edit_text.set_capsule(5, GPoint(a.x, a.y + 20), GPoint(b.x, b.y + 20));
}

void TapElement::collect_interactions(std::vector<InteractionEntry>& entries) {
  for (Interaction* i : offered) entries.emplace_back(i);
  if (offer_outline) entries.emplace_back(static_cast<Interaction*>(&outline));
  if (offer_object) entries.emplace_back(static_cast<Interaction*>(&object));
  if (offer_label) entries.emplace_back(static_cast<Interaction*>(&edit_text));
}

double TapElement::distance_to(const GPoint& point) const {
  return distance_point_to_segment(point, points[0], points[1]);
}

ActivationDistance TapElement::get_activation_distance(int32_t mode, const GPoint& touch) const {
  // Every mode other than 1 is counted, and answered from the script, as mode 2.
  if (mode == 1) ++mode1_queries;
  else ++mode2_queries;
  if (scripted_distance) return mode == 1 ? mode1 : mode2;
  ActivationDistance d;
  d.priority = 2;
  d.distance = distance_to(touch);
  return d;
}

std::shared_ptr<Label> TapElement::get_label(int index) const {
  if (index < 0 || index >= static_cast<int>(labels.size())) return nullptr;
  return labels[static_cast<size_t>(index)];
}

void TapElement::activate_label(int index) {
  label_activations.push_back(index);
  // An index without a label is still recorded above, but activates nothing.
  if (auto label = get_label(index)) label->set_active(true);
}

void TapElement::request_value_entry(int index) { value_entries.push_back(index); }

// Only bit 2 of mask matters: mask 3 returns value_locked, mask 1 returns false.
bool TapElement::is_locked(uint8_t mask) const { return (mask & 2) && value_locked; }

OptionalBoundingBox TapElement::get_bounding_box() const {
  OptionalBoundingBox b;
  for (const GPoint& p : points) b.box.add_point(p);
  b.present = !points.empty();
  return b;
}
