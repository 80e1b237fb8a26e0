/*
 * Passes each drag target on to the element, which moves the chain.
 */
#include "editcore/elements/dimstring/Interaction_Chain_MoveChain.h"

#include <limits>

#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/graphics/EditCoreGraphics.h"

double Interaction_Chain_MoveChain::hit_test(const GPoint& p, const EditCoreGraphics* graphics) {
  const double d = element_->distance_to_chain_segments(chain_id_, p);
  // Returned before the conversion and the division, which would turn the no-hit value into an
  // ordinary distance.
  if (d == std::numeric_limits<double>::max()) return d;
  return (graphics ? graphics->convertLength_NormToDisplayMM(d) : d) / 5;
}

void Interaction_Chain_MoveChain::onDragMove(EditCoreGraphics*, const GPoint& target, const GPoint&) {
  element_->set_chain_to_point(chain_id_, target);
}
