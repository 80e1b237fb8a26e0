#include "editcore/elements/polyline/Interaction_RoundedPolyline_DeletePoint.h"

Interaction_RoundedPolyline_DeletePoint::Interaction_RoundedPolyline_DeletePoint(GRoundedPolyline* element) : element_(element) {}

TouchIdSet Interaction_RoundedPolyline_DeletePoint::activate() { return TouchIdSet(); }
