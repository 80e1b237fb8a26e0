#pragma once
// Makes the most frequent colour of the image's outer rows and columns fully
// transparent everywhere in the image.

#include "editcore/graphics/textures/TextureProcessingStep.h"

class TextureProcessingStep_AutoRemoveBackground : public TextureProcessingStep {};
