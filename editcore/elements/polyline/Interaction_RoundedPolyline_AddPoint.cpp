#include "editcore/elements/polyline/Interaction_RoundedPolyline_AddPoint.h"

Interaction_RoundedPolyline_AddPoint::Interaction_RoundedPolyline_AddPoint(GRoundedPolyline* element) : element_(element) {}

TouchIdSet Interaction_RoundedPolyline_AddPoint::activate() { return TouchIdSet(); }
