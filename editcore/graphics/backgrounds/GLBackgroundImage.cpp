/*
 * Builds the background an annotation asks for and opens the undo steps that background setters
 * share. The factory first looks only at the class name, then creates an object of that kind and
 * lets it read itself, handing it out only when that read gives no error. The undo history belongs
 * to the owner, so a setter can open its step the same way whether or not the background is
 * attached.
 */
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"

#include <string>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/undo/UndoOp.h"
#include "editcore/graphics/backgrounds/BackgroundOwner.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/graphics/backgrounds/VNError_EditCore_CannotReadBackgroundImage.h"

VNErrorPtr GLBackgroundImage::wait_for_decode() { return nullptr; }

VNResult<std::shared_ptr<GLBackgroundImage>> GLBackgroundImage::create_from_json(JsonParser& parser,
                                                                                 const Path& base_dir,
                                                                                 BkgImageLoadMode mode) {
  std::string class_name = "image";
  // A "background" that is no object is left to the photo's reader, which
  // records it once.
  if (parser.has_member("background") && parser.current_node().at("background").is_object()) {
    // This scope must end with the block: the readers enter "background" themselves and have to
    // start from its parent.
    auto background = parser.enter_optional("background");
    parser.read_string(class_name, "class", "image");
  }

  std::shared_ptr<GLBackgroundImage> result;
  if (class_name == "image")
    result = std::make_shared<GLBackgroundImage_Native>();
  else if (class_name == "canvas")
    result = std::make_shared<GLBackgroundImage_Canvas>();
  else if (class_name == "camera")
    result = std::make_shared<BkgImage_Camera>();
  else
    return VNError_EditCore_CannotReadBackgroundImage::create();

  VNResult<void> read = result->readJson(parser, base_dir, mode);
  if (read.get_error()) return read.get_error();
  return result;
}

UndoOp GLBackgroundImage::begin_undo_step(BackgroundImage& background, const char* label) {
  if (BackgroundOwner* owner = background.get_owner()) return owner->begin_undo_step(label, true, &background);
  return UndoOp();
}
