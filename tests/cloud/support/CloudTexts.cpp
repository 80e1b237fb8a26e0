#include "cloud/support/CloudTexts.h"

#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/BuiltinErrorTexts.h"

ScopedCloudTexts::ScopedCloudTexts() {
  register_core_texts(pool_.pool());
  register_error_texts(pool_.pool());
}
