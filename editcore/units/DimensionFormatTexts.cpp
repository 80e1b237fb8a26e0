#include "editcore/units/DimensionFormatTexts.h"

#include "base/i18n/TranslationPool.h"
#include "base/core/VNError.h"

std::string dimension_template_display_name(DimensionTemplate t) {
  switch (t) {
    case DimensionTemplate::LengthDecimalMetric: return translate("dimtemplate:length:decimal-metric");
    case DimensionTemplate::LengthDecimalImperial: return translate("dimtemplate:length:decimal-imperial");
    case DimensionTemplate::LengthImperialFractionalInches:
      return translate("dimtemplate:length:imperial-fractional-inches");
    case DimensionTemplate::LengthImperialInterleaved: return translate("dimtemplate:length:imperial-interleaved");
    case DimensionTemplate::AreaDecimalMetric: return translate("dimtemplate:area:decimal-metric");
    case DimensionTemplate::AreaDecimalImperial: return translate("dimtemplate:area:decimal-imperial");
    default: return "unknown";
  }
}

std::string dimformat_ui_min_fraction_title(bool long_form) {
  return translate(long_form ? "dimformat:options-ui:min-imperial-fraction:title:long"
                             : "dimformat:options-ui:min-imperial-fraction:title");
}

std::string dimformat_ui_min_fraction_choice(int n) {
  if (n == 1) return translate("dimformat:options-ui:min-imperial-fraction:no-fraction");
  return replace_first_placeholder(translate("dimformat:options-ui:min-imperial-fraction:n"), std::to_string(n));
}

std::string dimformat_ui_text_units_title() { return translate("dimformat:options-ui:imperial-uses-text-units:title"); }

std::string dimformat_ui_text_units_yes_no(bool yes) {
  return translate(yes ? "dimformat:options-ui:imperial-uses-text-units:yes"
                       : "dimformat:options-ui:imperial-uses-text-units:no");
}

std::string dimformat_ui_ambiguous_numbers_title() { return translate("dimformat:options-ui:ambiguous-numbers:title"); }

std::string dimformat_ui_ambiguous_numbers_text(bool add) {
  return translate(add ? "dimformat:options-ui:ambiguous-numbers:add-dot" : "dimformat:options-ui:ambiguous-numbers:no");
}

std::string dimformat_ui_show_units_title() { return translate("dimformat:options-ui:show-units:title"); }

std::string dimformat_ui_show_units_yes_no(bool yes) {
  return translate(yes ? "dimformat:options-ui:show-units:yes" : "dimformat:options-ui:show-units:no");
}

std::string dimformat_ui_reduce_fractions_title() { return translate("dimformat:options-ui:reduce-fractions:title"); }

std::string dimformat_ui_reduce_fractions_yes_no(bool yes) {
  return translate(yes ? "dimformat:options-ui:reduce-fractions:yes" : "dimformat:options-ui:reduce-fractions:no");
}
