#pragma once
// Angle normalisation and arc membership, in radians. An arc runs from its
// start angle to its end angle in the direction of increasing angle.

// Brings angle into [0, 2π) (a tiny negative angle may give exactly 2π).
// Infinite angles give NaN; NaN stays NaN.
void normalize_angle(double& angle);
// Brings start into [0, 2π) and end into [start, start + 2π]; returns end.
double normalize_angle_range(double& start, double& end);
// Whether angle lies on the arc from start to end; the end itself is outside
// unless an equal angle one turn lower lies on the arc.
bool angle_in_arc(double angle, double start, double end);
