/*
 * Builds touch sequences as rows and replays them in order through the editor's touch and timer
 * entries. Time comes from the rows, so a long hold costs no waiting.
 */
#include "editcore/support/TouchScript.h"

#include <algorithm>

#include "editcore/editor/EditCore.h"
#include "editcore/geometry/PointMath.h"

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
      // A timer row passes on its time alone; its id and position go unused.
      case TouchRow::timer: core.on_timer(row.time); break;
    }
  }
}

std::vector<TouchRow> held_drag(const GPoint& from, const GPoint& to, double hold, double t) {
  // Braced lists are evaluated left to right, so the press keeps the old t and the timer row gets
  // t + hold.
  std::vector<TouchRow> rows{{TouchRow::down, 1, from.x, from.y, t}, {TouchRow::timer, 0, 0, 0, t += hold}};
  // A distance of 35 gives 3 moves of about 11.7 units; the minimum of 1 keeps a move even when
  // both points coincide.
  const int n = std::max(1, static_cast<int>(point_distance(from, to) / 10));
  for (int k = 1; k <= n; ++k)
    rows.push_back({TouchRow::move, 1, from.x + (to.x - from.x) * k / n, from.y + (to.y - from.y) * k / n, t += 0.01});
  rows.push_back({TouchRow::timer, 0, 0, 0, t + 0.4});
  rows.push_back({TouchRow::up, 1, to.x, to.y, t + 0.5});
  return rows;
}
