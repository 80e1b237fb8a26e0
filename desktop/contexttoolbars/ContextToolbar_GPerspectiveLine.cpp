#include "desktop/contexttoolbars/ContextToolbar_GPerspectiveLine.h"

#include <optional>

#include <QAction>

#include "editcore/elements/perspline/GPerspectiveLine.h"

namespace {

// The placement of a new point between the two farthest points.
constexpr int kInsertBetweenFarthest = 1;
// Points 0 to 2 define the line and cannot be removed.
constexpr int kLastDefiningPoint = 2;

}  // namespace

ContextToolbar_GPerspectiveLine::ContextToolbar_GPerspectiveLine(QWidget& host,
                                                                 const std::shared_ptr<GPerspectiveLine>& element)
    : element_(element) {
  add_ = add_action(host, "editor:perspective-line:add-measure", "perspline-add-measure-pc.svg", false);
  remove_ = add_action(host, "editor:perspective-line:remove-measure", "perspline-del-measure-pc.svg", false);
  QObject::connect(add_, &QAction::triggered, [weak = element_] {
    if (std::shared_ptr<GPerspectiveLine> line = weak.lock()) line->insert_measurement_point(kInsertBetweenFarthest);
  });
  QObject::connect(remove_, &QAction::triggered, [weak = element_] {
    if (std::shared_ptr<GPerspectiveLine> line = weak.lock()) line->remove_active_measurement_point();
  });
}

void ContextToolbar_GPerspectiveLine::refresh() {
  const std::shared_ptr<GPerspectiveLine> line = element_.lock();
  const std::optional<int> active = line ? line->get_active_label() : std::nullopt;
  remove_->setEnabled(active && *active > kLastDefiningPoint);
}
