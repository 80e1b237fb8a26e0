/*
 * Keeps one GL backend for the whole test program, draws frames into it and turns the read-back
 * bytes into comparable colours. The backend is made by the first call that needs it and handed to
 * later ones, and a GoogleTest environment registered during static initialisation takes it down
 * after the last test. Errors are recorded as test failures and not thrown, so callers go on with
 * a null backend or an incomplete Frame and have to check for it.
 */
#include "gl/GLFixture.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "media/image/BitmapImage.h"

namespace {

// Owned here. Null before first use, after a failed start and again after TearDown.
OpenGLBackend_Qt* g_backend = nullptr;
// Remembers a failed start, so later tests fail at once without trying to make a context again.
bool g_backend_failed = false;

// Mesa unloads its driver (and LLVM with it) when the X connection closes,
// before the leak check at exit: the frames of what the driver keeps for the
// process would then name no library, and the suppressions (mesa-leaks.supp)
// could not match them. Once every test has run, the shared backend is
// released and the loaded driver pinned; nothing new is loaded.
class GLProgramEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    if (g_backend) {
      g_backend->release();
      g_backend->destroySurface();
      delete g_backend;
      g_backend = nullptr;
    }
    std::vector<std::string> loaded;
    // The callback is a plain C function pointer, so the lambda captures nothing and gets the
    // vector through the void pointer. Names are only collected here, which keeps dlopen out of
    // the loader's own walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
          const std::string name = info->dlpi_name ? info->dlpi_name : "";
          for (const char* part : {"_dri.so", "libLLVM", "libGLX_mesa", "libgallium", "libglapi"})
            if (name.find(part) != std::string::npos) static_cast<std::vector<std::string>*>(out)->push_back(name);
          // Any other value would end the walk early.
          return 0;
        },
        &loaded);
    // RTLD_NOLOAD gives a handle only for a library already in memory. The no-delete mark outlasts
    // the handle, so dlclose just returns the reference.
    for (const std::string& library : loaded)
      if (void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
  }
};

// GoogleTest takes ownership of the environment; the comma expression merely gives the constant a
// value.
const bool g_environment = (::testing::AddGlobalTestEnvironment(new GLProgramEnvironment), true);

}  // namespace

void GLFixture::keep_drivers_loaded() {
  for (const char* library : {"libGLX_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

OpenGLBackend* GLFixture::backend() {
  // Kept for the whole program: llvmpipe contexts are slow to make.
  if (!g_backend && !g_backend_failed) {
    auto* b = new OpenGLBackend_Qt();
    b->createSurface();
    if (VNErrorPtr error = b->initialize()) {
      g_backend_failed = true;
      ADD_FAILURE() << "no GL context: " << error->get_message();
      delete b;
    } else {
      g_backend = b;
    }
  }
  if (!g_backend) ADD_FAILURE() << "no GL backend";
  return g_backend;
}

std::shared_ptr<EditCoreGraphics_OpenGLES2> GLFixture::make_renderer(DrawnDocument* document, int width,
                                                                   int height) {
  auto renderer = std::make_shared<EditCoreGraphics_OpenGLES2>();
  renderer->set_edit_core(document);
  renderer->set_dots_per_mm(96.0 / 25.4);
  renderer->set_view_size(width, height, 0, 0);
  return renderer;
}

GLFixture::Frame GLFixture::render(EditCoreGraphics_OpenGLES2& renderer, int samples) {
  Frame frame;
  OpenGLBackend* b = backend();
  // The frame returned here still has result -1 and no image.
  if (!b) return frame;
  const ViewPort& vp = renderer.get_view_port();
  b->setSamples(samples);
  if (VNErrorPtr error = b->resize(int(vp.width) * b->getPixelScale(), int(vp.height) * b->getPixelScale())) {
    ADD_FAILURE() << "resize: " << error->get_message();
    return frame;
  }
  if (VNErrorPtr error = b->beginRendering()) {
    ADD_FAILURE() << "beginRendering: " << error->get_message();
    return frame;
  }
  renderer.initializeGL(false);
  frame.result = renderer.renderFrame();
  auto image = b->readImage();
  if (!image.ok()) {
    ADD_FAILURE() << "readImage: " << image.get_error()->get_message();
    return frame;
  }
  frame.image = image.value();
  return frame;
}

uint32_t argb_at_row(const BitmapImage& image, int x, int row) {
  // Bytes are stored as R, G, B, A: 10 20 30 ff becomes 0xff102030.
  const uint8_t* p = image.row(row) + 4 * x;
  return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
}

// Flips the vertical axis: in an image 100 pixels high, y = 0 reads row 99.
uint32_t argb_at(const BitmapImage& image, int x, int y) { return argb_at_row(image, x, image.height - 1 - y); }

bool argb_near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    // Signed, because an unsigned difference would wrap around when b is larger.
    const int ca = int((a >> shift) & 0xff), cb = int((b >> shift) & 0xff);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}
