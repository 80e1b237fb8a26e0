#pragma once
// A background that draws itself through the drawing interface, and the
// factory that makes the right kind from an annotation's "background".

#include <memory>

#include "base/core/VNResult.h"
#include "editcore/graphics/backgrounds/BackgroundImage.h"

class EditCoreGraphics;
class UndoOp;

class GLBackgroundImage : public BackgroundImage {
 public:
  // Called once after a new GL context became current, before the first draw.
  virtual VNResult<void> initGL() = 0;
  // Called before the GL context goes away; drops every GL object.
  virtual void releaseGL() = 0;
  // Draws the background for one frame.
  virtual void draw(EditCoreGraphics* graphics) = 0;
  // Waits until a picture still being decoded (a streamed load) is decoded;
  // the decode's error, empty when it succeeded. The base has none.
  virtual VNErrorPtr wait_for_decode();

  // The background of a parsed annotation, chosen by the "class" of its
  // "background" ("image" when there is none) and read with the mode. An
  // unknown class gives VNError_EditCore_CannotReadBackgroundImage without a
  // cause; a reader's error is passed on. The result is detached.
  static VNResult<std::shared_ptr<GLBackgroundImage>> create_from_json(JsonParser& parser, const Path& base_dir,
                                                                         BkgImageLoadMode mode);

  // The undo step of one of background's setters: on the owner's history,
  // merging with the previous step of the same label on the same background;
  // an empty step that records nothing when background is detached.
  static UndoOp begin_undo_step(BackgroundImage& background, const char* label);
};
