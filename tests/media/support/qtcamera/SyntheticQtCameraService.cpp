/*
 * Creates the four controls and hands them out by interface id. They work together through this
 * object: the selector writes the selected index, and the camera control looks up the device, the
 * surface and the applied settings here.
 */
#include "SyntheticQtCameraService.h"

#include <cstring>

#include <QCameraControl>
#include <QCameraViewfinderSettingsControl2>
#include <QVideoDeviceSelectorControl>
#include <QVideoRendererControl>

#include "SyntheticQtCameraControl.h"
#include "SyntheticQtDeviceSelector.h"
#include "SyntheticQtRendererControl.h"
#include "SyntheticQtViewfinderSettings.h"

SyntheticQtCameraService::SyntheticQtCameraService()
    : QMediaService(nullptr),
      camera(new SyntheticQtCameraControl(this)),
      selector(new SyntheticQtDeviceSelector(this)),
      renderer(new SyntheticQtRendererControl(this)),
      viewfinder(new SyntheticQtViewfinderSettings(this)),
      script_(SyntheticQtCameraScript::read()) {}

SyntheticQtCameraService::~SyntheticQtCameraService() = default;

// The script does not change after construction, so the pointer stays valid as long as the
// service. The range check is needed because the selector stores an index unchecked.
const SyntheticQtCameraScript::Device* SyntheticQtCameraService::device() const {
  if (selected < 0 || selected >= script_.devices.size()) return nullptr;
  return &script_.devices[selected];
}

QMediaControl* SyntheticQtCameraService::requestControl(const char* name) {
  if (std::strcmp(name, QCameraControl_iid) == 0) return camera;
  if (std::strcmp(name, QVideoDeviceSelectorControl_iid) == 0) return selector;
  if (std::strcmp(name, QVideoRendererControl_iid) == 0) return renderer;
  if (std::strcmp(name, QCameraViewfinderSettingsControl2_iid) == 0) return viewfinder;
  return nullptr;
}
