#include "editcore/elements/polyline/Interaction_RoundedPolyline_OpenContour.h"

Interaction_RoundedPolyline_OpenContour::Interaction_RoundedPolyline_OpenContour(GRoundedPolyline* element) : element_(element) {}

TouchIdSet Interaction_RoundedPolyline_OpenContour::activate() { return TouchIdSet(); }
