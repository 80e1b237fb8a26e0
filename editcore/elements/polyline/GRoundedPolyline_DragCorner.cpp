#include "editcore/elements/polyline/GRoundedPolyline_DragCorner.h"

GRoundedPolyline::Interaction_DragCorner::Interaction_DragCorner(GRoundedPolyline* element, uint32_t corner_id)
    : Interaction_DragPoint(element, static_cast<int32_t>(corner_id)), corner_id_(corner_id) {}
