#include "editcore/graphics/OpenGLBackend.h"

void OpenGLBackend::createSurface() {}

VNErrorPtr OpenGLBackend::initialize() { return {}; }

void OpenGLBackend::release() {}

void OpenGLBackend::destroySurface() {}

void OpenGLBackend::setSamples(int32_t) {}
