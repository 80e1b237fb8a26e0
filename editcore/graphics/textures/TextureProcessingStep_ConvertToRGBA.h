#pragma once
// Brings the image to four 8-bit channels: red, green, blue, alpha.

#include "editcore/graphics/textures/TextureProcessingStep.h"

class TextureProcessingStep_ConvertToRGBA : public TextureProcessingStep {};
