#pragma once
// One opened synthetic camera: the script's devices to choose from and the
// four controls through which Qt Multimedia drives it.

#include <QMediaService>

#include "SyntheticQtCameraScript.h"

class SyntheticQtCameraControl;
class SyntheticQtDeviceSelector;
class SyntheticQtRendererControl;
class SyntheticQtViewfinderSettings;

class SyntheticQtCameraService : public QMediaService {
 public:
  SyntheticQtCameraService();
  ~SyntheticQtCameraService() override;

  QMediaControl* requestControl(const char* name) override;
  void releaseControl(QMediaControl*) override {}

  // The script as read when the camera was opened.
  const SyntheticQtCameraScript& script() const { return script_; }
  // The device chosen (the first by default); null when the script has none.
  const SyntheticQtCameraScript::Device* device() const;
  int selected = 0;

  SyntheticQtCameraControl* camera;
  SyntheticQtDeviceSelector* selector;
  SyntheticQtRendererControl* renderer;
  SyntheticQtViewfinderSettings* viewfinder;

 private:
  SyntheticQtCameraScript script_;
};
