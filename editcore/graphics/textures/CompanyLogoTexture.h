#pragma once
// The company logo as a texture: its file loaded with the processing steps
// its settings ask for.

#include <memory>

#include "editcore/style/CompanyLogoSettings.h"

class AutoTexture;
class AutoTextureManager;

// Requests the logo texture with the processing steps the record asks for;
// empty when the logo is disabled or has no usable file.
std::shared_ptr<AutoTexture> load_company_logo_texture(const CompanyLogoSettings& record, AutoTextureManager& textures);
