#include "editcore/snapping/SnapElement.h"

void SnapElement::snap_segment(SnapElementList& /*list*/, const GPoint& /*p1*/, const GPoint& /*p2*/) const {}

void SnapElement::draw(EditCoreGraphics& /*graphics*/) const {}
