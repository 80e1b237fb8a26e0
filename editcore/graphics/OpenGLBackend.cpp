#include "editcore/graphics/OpenGLBackend.h"

void OpenGLBackend::createSurface() {}

VNErrorPtr OpenGLBackend::initialize() { return {}; }

void OpenGLBackend::release() {}

void OpenGLBackend::destroySurface() {}

void OpenGLBackend::setSamples(int32_t) {}

int32_t OpenGLBackend::get_max_renderbuffer_size() { return 0; }
