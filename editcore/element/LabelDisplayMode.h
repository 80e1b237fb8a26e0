#pragma once
// How the text labels of an element stand out from the picture, as the
// label style dialog offers it.

#include <cstdint>

using LabelDisplayModeForStyleDialog = int32_t;

// No background (transparent).
constexpr LabelDisplayModeForStyleDialog kLabelDisplayModeNone = 0;
// An automatic solid rectangle behind the text.
constexpr LabelDisplayModeForStyleDialog kLabelDisplayModeSolidRectangle = 1;
// The labels disagree; setting it changes nothing.
constexpr LabelDisplayModeForStyleDialog kLabelDisplayModeMixed = 2;
// The element has no text labels.
constexpr LabelDisplayModeForStyleDialog kLabelDisplayModeNoLabels = 3;
