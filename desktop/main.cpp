// Vindral's entry point.
#include "base/i18n/CatalogueLog.h"
#include "desktop/startup/RunApplication.h"

int main(int argc, char** argv) {
  // The catalogue reader's notes are for maintainers, not for the log.
  CatalogueLog::switch_off();
  return run_application(argc, argv);
}
