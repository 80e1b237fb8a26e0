#include "editcore/elements/polyline/Interaction_RoundedPolyline_Rotate.h"

#include "editcore/elements/polyline/GRoundedPolyline.h"

Interaction_RoundedPolyline_Rotate::Interaction_RoundedPolyline_Rotate(GRoundedPolyline* element,
                                                                       int32_t rotate_point_id)
    : Interaction_DragPoint(element, rotate_point_id), element_(element) {}
