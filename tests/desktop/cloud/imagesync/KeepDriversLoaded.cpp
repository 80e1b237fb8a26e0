// The tasks' own renderers load Mesa's driver, which would be unloaded
// before the leak check; it is kept from the start.
#include "gl/GLFixture.h"

namespace {

const bool g_image_upload_drivers_kept = (GLFixture::keep_drivers_loaded(), true);

}  // namespace
