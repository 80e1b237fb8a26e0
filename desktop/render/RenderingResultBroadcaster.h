#pragma once
// Carries rendering results from the pipeline's worker thread to the GUI:
// receivers connect with queued connections, and the task (and error) travel
// with the signal as shared pointers, which keep them alive until handled.

#include <memory>

#include <QMetaType>
#include <QObject>

#include "base/core/VNError.h"

class RenderingTask;

Q_DECLARE_METATYPE(std::shared_ptr<RenderingTask>)
Q_DECLARE_METATYPE(std::shared_ptr<const VNError>)

class RenderingResultBroadcaster : public QObject {
  Q_OBJECT

 public:
  // The process-wide broadcaster, made on first use from any thread; its two
  // parameter types are registered with Qt's meta types then.
  static RenderingResultBroadcaster& get_instance();

 signals:
  // A task rendered without error.
  void onRenderingTaskCompleted(std::shared_ptr<RenderingTask> task);
  // A task's render failed with error.
  void onRenderingError(std::shared_ptr<RenderingTask> task, std::shared_ptr<const VNError> error);

 private:
  RenderingResultBroadcaster();
};
