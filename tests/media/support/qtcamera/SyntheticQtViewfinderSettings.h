#pragma once
// The viewfinder settings the script offers and the ones the product applied.

#include <QCameraViewfinderSettingsControl2>

class SyntheticQtCameraService;

class SyntheticQtViewfinderSettings : public QCameraViewfinderSettingsControl2 {
 public:
  explicit SyntheticQtViewfinderSettings(SyntheticQtCameraService* service);

  QList<QCameraViewfinderSettings> supportedViewfinderSettings() const override;
  QCameraViewfinderSettings viewfinderSettings() const override { return applied_; }
  void setViewfinderSettings(const QCameraViewfinderSettings& settings) override;

 private:
  SyntheticQtCameraService* service_;
  QCameraViewfinderSettings applied_;
};
