#include "editcore/support/TouchScript.h"

#include "editcore/editor/EditCore.h"

void play(EditCore& core, EditCoreGraphics* graphics, const std::vector<TouchRow>& rows) {
  for (const TouchRow& row : rows) {
    Touch t;
    t.id = row.id;
    t.image_position = GPoint(row.x, row.y);
    t.time = row.time;
    t.graphics = graphics;
    switch (row.kind) {
      case TouchRow::down: core.touchDown(graphics, t); break;
      case TouchRow::move: core.touchMove(graphics, t); break;
      case TouchRow::up: core.touchUp(graphics, t); break;
      case TouchRow::cancel: core.touchCancel(graphics, t); break;
      case TouchRow::timer: core.on_timer(row.time); break;
    }
  }
}
