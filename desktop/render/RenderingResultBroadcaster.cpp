#include "desktop/render/RenderingResultBroadcaster.h"

RenderingResultBroadcaster::RenderingResultBroadcaster() : QObject(nullptr) {}

RenderingResultBroadcaster& RenderingResultBroadcaster::get_instance() {
  // Made once, thread-safely, whichever thread asks first; left to process exit.
  static RenderingResultBroadcaster* instance = [] {
    qRegisterMetaType<std::shared_ptr<RenderingTask>>("std::shared_ptr<RenderingTask>");
    qRegisterMetaType<std::shared_ptr<const VNError>>("std::shared_ptr<const VNError>");
    return new RenderingResultBroadcaster();
  }();
  return *instance;
}
