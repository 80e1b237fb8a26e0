/*
 * Runs the static library's resource registration once, from the initialiser of a function-local
 * static.
 */
#include "desktop/library/LibraryIcons.h"

#include <QtGlobal>

static void init_resources() { Q_INIT_RESOURCE(library_icons); }

void init_library_icon_resources() {
  static const bool done = [] {
    init_resources();
    return true;
  }();
  (void)done;
}
