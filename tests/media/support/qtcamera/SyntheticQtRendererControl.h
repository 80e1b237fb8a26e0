/*
 * Keeps the surface that the camera control starts, stops and presents frames to.
 */
#pragma once
// Holds the viewfinder surface the product set.

#include <QAbstractVideoSurface>
#include <QPointer>
#include <QVideoRendererControl>

class SyntheticQtCameraService;

class SyntheticQtRendererControl : public QVideoRendererControl {
 public:
  explicit SyntheticQtRendererControl(QObject* parent) : QVideoRendererControl(parent) {}

  QAbstractVideoSurface* surface() const override { return surface_; }
  void setSurface(QAbstractVideoSurface* surface) override;

 private:
  // Becomes null by itself when the surface is destroyed, so no dangling pointer is returned.
  QPointer<QAbstractVideoSurface> surface_;
};
