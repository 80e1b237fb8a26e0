// Mesa unloads its driver when the last display connection closes; what the
// driver keeps for the process then shows in the leak report as allocations
// of an unknown module, which the suppressions cannot name. Loading the
// driver once more, never to be unloaded, keeps its name in those stacks.
#include <dlfcn.h>

namespace {

struct KeepDriversLoaded {
  KeepDriversLoaded() {
    for (const char* library : {"libGLX_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  }
} keep_drivers_loaded;

}  // namespace
