/*
 * Turns the logo settings into a texture request. Settings that are disabled or yield no path give
 * an empty pointer; otherwise the chosen processing steps are listed in a fixed order, conversion
 * first, then background removal, then border, and passed with the path to the texture manager.
 */
#include "editcore/graphics/textures/CompanyLogoTexture.h"

#include <vector>

#include "editcore/graphics/textures/AutoTexture.h"
#include "editcore/graphics/textures/AutoTextureManager.h"
#include "editcore/graphics/textures/TextureProcessingStep_AutoBorder.h"
#include "editcore/graphics/textures/TextureProcessingStep_AutoRemoveBackground.h"
#include "editcore/graphics/textures/TextureProcessingStep_ConvertToRGBA.h"

std::shared_ptr<AutoTexture> load_company_logo_texture(const CompanyLogoSettings& record,
                                                       AutoTextureManager& textures) {
  if (!record.enabled || record.filename.empty()) return nullptr;
  const Path path = record.get_logo_path();
  if (path.empty()) return nullptr;
  std::vector<std::shared_ptr<TextureProcessingStep>> steps;
  // With removal off and a border size of 4 the list is conversion, then border; with removal off
  // and size 0 it stays empty.
  if (record.autoRemoveBackground || record.autoBorderSize != 0)
    steps.push_back(std::make_shared<TextureProcessingStep_ConvertToRGBA>());
  if (record.autoRemoveBackground) steps.push_back(std::make_shared<TextureProcessingStep_AutoRemoveBackground>());
  if (record.autoBorderSize > 0)
    steps.push_back(std::make_shared<TextureProcessingStep_AutoBorder>(record.autoBorderSize, true, record.borderColor));
  return textures.request_texture(path.to_string(), steps);
}
