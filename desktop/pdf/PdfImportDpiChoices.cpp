#include "desktop/pdf/PdfImportDpiChoices.h"

#include <algorithm>

#include "base/enums/EnumNames_Library.h"

namespace {
constexpr int32_t kFallbackDpi = 300;
}  // namespace

const std::vector<int32_t>& pdf_import_dpi_choices() { return enum_names::pdf_import_resolutions(); }

int dpi_choice_index(int32_t dpi) {
  const std::vector<int32_t>& choices = pdf_import_dpi_choices();
  auto it = std::find(choices.begin(), choices.end(), dpi);
  if (it == choices.end()) it = std::find(choices.begin(), choices.end(), kFallbackDpi);
  return int(it - choices.begin());
}
