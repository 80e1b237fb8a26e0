/*
 * Swaps the viewfinder surface, stopping an active old one before its pointer is lost.
 */
#include "SyntheticQtRendererControl.h"

#include "SyntheticQtCameraScript.h"

void SyntheticQtRendererControl::setSurface(QAbstractVideoSurface* surface) {
  if (surface_ && surface_->isActive()) surface_->stop();
  surface_ = surface;
  SyntheticQtCameraScript::note(surface ? "surface set" : "surface cleared");
}
