#pragma once
// Rotations of picture backgrounds in quarter turns. Rotations come from
// files, so any float may arrive: both answers normalise into 0 … 360 first.

// Whether rotation (degrees), rounded to whole degrees, is an odd multiple
// of 90 (90, 270, 450, −90 …); false when it is not finite.
bool is_quarter_turn(float rotation);
// The quarter turn nearest to rotation (degrees) normalised into 0 … 360:
// 0, 90, 180 or 270 (halfway rounds up, 45 gives 90); 0 when not finite.
int nearest_quarter_turn(float rotation);
