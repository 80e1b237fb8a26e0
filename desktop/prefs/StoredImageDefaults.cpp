#include "desktop/prefs/StoredImageDefaults.h"

ImageSettings stored_image_defaults() {
  ImageSettings settings;
  (void)settings.load_defaults();  // a missing or unreadable file is not reported
  return settings;
}
