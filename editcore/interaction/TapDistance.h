#pragma once
// The normalised distance of a tap from its target, shared by the tap
// interactions: 0 on the target, 0.5 at the click radius, 1 at the reach.

class EditCoreGraphics;

// d: distance of the touch from the target and r: the click radius, both in
// image units. The reach is the larger of the tap reach in display
// millimetres (converted through graphics; without graphics it does not
// count) and the reach factor times r.
double compute_tap_distance(double d, double r, const EditCoreGraphics* graphics);

// Image units in display millimetres through graphics; as they are without graphics.
double image_length_to_display_mm(double length, const EditCoreGraphics* graphics);
// Display millimetres in image units through graphics; 0 without graphics
// or while its view has no usable scale.
double display_mm_to_image_length(double mm, const EditCoreGraphics* graphics);
