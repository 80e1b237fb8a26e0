#include "desktop/support/EnglishTexts.h"

#include "base/i18n/BuiltinCoreTexts.h"
#include "base/i18n/BuiltinDesktopTexts.h"
#include "base/i18n/BuiltinErrorTexts.h"

ScopedEnglishTexts::ScopedEnglishTexts() {
  register_core_texts(pool_.pool());
  register_desktop_texts(pool_.pool());
  register_error_texts(pool_.pool());
}
