#include "media/camera/CameraOpening_Qt.h"

#include <memory>
#include <utility>

#include <QTimer>

#include "media/camera/CameraConfigBuilder_Qt.h"

namespace {

struct OpeningState {
  QCamera* camera = nullptr;
  CameraId id;
  CameraBackend::OpenCompletion completion;
  QTimer* timer = nullptr;
  QMetaObject::Connection on_status, on_error, on_timeout;
  bool answered = false;
};

// Ends the watch; the completion is handed back to be called last, when
// nothing of the state is touched any more.
CameraBackend::OpenCompletion finish_opening(OpeningState& state) {
  state.answered = true;
  QObject::disconnect(state.on_status);
  QObject::disconnect(state.on_error);
  QObject::disconnect(state.on_timeout);
  state.timer->stop();
  return std::move(state.completion);
}

}  // namespace

void CameraOpening_Qt::watch(QCamera* camera, const CameraId& id, CameraBackend::OpenCompletion completion,
                             int timeout_ms) {
  auto state = std::make_shared<OpeningState>();
  state->camera = camera;
  state->id = id;
  state->completion = std::move(completion);
  state->timer = new QTimer(camera);
  state->timer->setSingleShot(true);

  // No answer in time, or an error: the result of an absent camera. The
  // camera goes later, since this runs inside one of its own signals.
  auto give_up = [state] {
    if (state->answered) return;
    CameraBackend::OpenCompletion done = finish_opening(*state);
    state->camera->deleteLater();
    done(std::shared_ptr<CameraConfigBuilder>());
  };
  state->on_status = QObject::connect(
      camera, &QCamera::statusChanged, camera,
      [state](QCamera::Status status) {
        if (status != QCamera::LoadedStatus || state->answered) return;
        CameraBackend::OpenCompletion done = finish_opening(*state);
        state->timer->deleteLater();
        auto builder = std::make_shared<CameraConfigBuilder_Qt>(state->camera, state->id);
        done(std::shared_ptr<CameraConfigBuilder>(std::move(builder)));
      },
      Qt::DirectConnection);
  state->on_error = QObject::connect(camera, &QCamera::errorOccurred, camera, give_up, Qt::DirectConnection);
  state->on_timeout = QObject::connect(state->timer, &QTimer::timeout, camera, give_up);
  state->timer->start(timeout_ms);
}
